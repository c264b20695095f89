#include "quillet/keyboard/KeyTable.h"

#include "quillet/keyboard/KeyboardContext.h"

#include <cmath>

namespace quillet {

KeyTable::KeyTable(std::span<const KeyRecord> design)
    : design_(design), keys_(design.begin(), design.end()) {}

void KeyTable::ScaleOnce(double factor) {
    if (scaled_ || factor == 1.0) {
        return;
    }
    auto scale = [factor](int32_t design) {
        return static_cast<int32_t>(std::lround(static_cast<double>(design) * factor));
    };
    for (size_t i = 0; i < keys_.size(); ++i) {
        keys_[i].left = scale(design_[i].left);
        keys_[i].top = scale(design_[i].top);
        keys_[i].right = scale(design_[i].right);
        keys_[i].bottom = scale(design_[i].bottom);
    }
    scaled_ = true;
}

void KeyTable::ScaleOnce() {
    ScaleOnce(DisplayFactor());
}

void KeyTable::RestoreStates() {
    for (size_t i = 0; i < keys_.size(); ++i) {
        // The rectangle is carried over because the design's is never doubled: a key from 37 to 54
        // must stay at 74 to 108.
        KeyRecord restored = design_[i];
        restored.left = keys_[i].left;
        restored.top = keys_[i].top;
        restored.right = keys_[i].right;
        restored.bottom = keys_[i].bottom;
        keys_[i] = restored;
    }
}

} // namespace quillet
