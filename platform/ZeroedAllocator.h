// An allocator for byte buffers that are born zero: the memory comes from
// calloc, and making a new element without a value writes nothing, since
// the allocation is zero already. A large buffer is then fresh pages from
// the system that stay unbacked until they are drawn into; a device screen
// of which only a part is ever drawn (the desktop keyboard draws its panel
// rows only) costs only that part.
//
// Only for containers that are sized once, when made: growing one again
// within its capacity would leave old bytes where zeros are expected.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

namespace platform {

template <class T> struct ZeroedAllocator {
    using value_type = T;

    ZeroedAllocator() = default;
    template <class U> explicit ZeroedAllocator(const ZeroedAllocator<U>& /*other*/) noexcept {}

    T* allocate(size_t count) {
        // The allocator is what gives the container its memory: calloc is
        // the point of it.
        void* memory = std::calloc(count, sizeof(T)); // NOLINT(cppcoreguidelines-no-malloc)
        if (memory == nullptr) {
            throw std::bad_alloc();
        }
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t /*count*/) noexcept {
        std::free(memory); // NOLINT(cppcoreguidelines-no-malloc)
    }

    template <class U> void construct(U* /*at*/) noexcept {}
    template <class U, class... Arguments> void construct(U* at, Arguments&&... arguments) {
        ::new (static_cast<void*>(at)) U(std::forward<Arguments>(arguments)...);
    }

    friend bool operator==(const ZeroedAllocator& /*left*/, const ZeroedAllocator& /*right*/) { return true; }
};

} // namespace platform
