// The reference counting of a COM object: it starts with one reference,
// held by its maker, and deletes itself on the last Release. `Object` is
// the class that derives from it (its destructor may be private when it
// names RefCounted a friend); `Interface` the interface it implements.
#pragma once

#include <atomic>
#include <cstdint>

namespace platform {

template <typename Object, typename Interface> class RefCounted : public Interface {
  public:
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override {
        const uint32_t remaining = --references_;
        if (remaining == 0) {
            delete static_cast<Object*>(this);
        }
        return remaining;
    }

  protected:
    RefCounted() = default;
    ~RefCounted() = default;

  private:
    std::atomic<uint32_t> references_{1};
};

} // namespace platform
