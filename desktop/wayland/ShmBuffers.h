// Two shared-memory buffers for one surface, in the one pixel format every
// compositor takes (XRGB8888: blue, green, red, unused, in memory order),
// reused for every frame: while the compositor reads one, the next frame is
// drawn into the other. Each buffer remembers the part of the picture it
// has missed since it was last drawn into, so that only that part and the
// new change are drawn.
#pragma once

#include "platform/Geometry.h"

#include <array>
#include <cstdint>

struct wl_buffer;
struct wl_shm;

namespace desktop {

class ShmBuffers {
  public:
    struct Buffer {
        wl_buffer* buffer = nullptr;
        uint8_t* pixels = nullptr;
        bool busy = false;    // attached and not yet released
        platform::Rect stale; // buffer pixels older than the picture
        ShmBuffers* owner = nullptr;
    };

    explicit ShmBuffers(wl_shm* shm) : shm_(shm) {}
    ~ShmBuffers();
    ShmBuffers(const ShmBuffers&) = delete;
    ShmBuffers& operator=(const ShmBuffers&) = delete;

    // Makes the buffers this size in pixels; nothing changes when it is
    // already. New buffers are stale all over. False when the memory cannot
    // be had.
    bool Resize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t Stride() const { return width_ * 4; }

    // A buffer the compositor is not reading, or null while both are busy.
    Buffer* Free();
    // `drawn` now holds the picture; the other buffer misses `area`.
    void Drawn(Buffer& drawn, const platform::Rect& area);
    // Calls `onRelease` whenever the compositor gives a buffer back.
    void SetReleaseListener(void (*onRelease)(void*), void* data) {
        onRelease_ = onRelease;
        releaseData_ = data;
    }

  private:
    static void Released(void* data, wl_buffer* buffer);
    void Clear();

    wl_shm* shm_;
    std::array<Buffer, 2> buffers_{};
    void* memory_ = nullptr;
    size_t size_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    void (*onRelease_)(void*) = nullptr;
    void* releaseData_ = nullptr;
};

} // namespace desktop
