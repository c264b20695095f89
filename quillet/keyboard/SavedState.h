// Where a panel keeps its values while its window does not exist, and
// whether the window being made is to take them back: the holder of the
// panel hands over both (the function host, its record of the panel state
// and that state's Recreating flag). Until then the panel keeps them in a
// record of its own and never restores.
#pragma once

namespace quillet {

template <typename Values> class SavedState {
  public:
    void Attach(Values& values, const bool& restoring) {
        values_ = &values;
        restoring_ = &restoring;
    }

    Values& values() { return values_ != nullptr ? *values_ : own_; }
    const Values& values() const { return values_ != nullptr ? *values_ : own_; }
    // Whether the window now being made restores the values.
    bool restoring() const { return restoring_ != nullptr && *restoring_; }

  private:
    Values own_{};
    Values* values_ = nullptr;
    const bool* restoring_ = nullptr;
};

} // namespace quillet
