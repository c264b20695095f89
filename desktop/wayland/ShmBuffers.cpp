/*
 * Carves one anonymous shared memory block into equal buffers and tracks which of them the
 * compositor holds. Resize must succeed first; each frame then takes a buffer from Free, paints
 * its stale part and reports it through Drawn, which marks it busy until the release event arrives
 * in Released. A change of size throws the buffers away and starts again.
 */
#include "desktop/wayland/ShmBuffers.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace desktop {

ShmBuffers::~ShmBuffers() {
    Clear();
}

void ShmBuffers::Clear() {
    for (Buffer& buffer : buffers_) {
        if (buffer.buffer != nullptr) {
            wl_buffer_destroy(buffer.buffer);
        }
        buffer = {};
    }
    if (memory_ != nullptr) {
        munmap(memory_, size_);
    }
    memory_ = nullptr;
    size_ = 0;
    // With the size at zero and no memory, the next Resize allocates afresh, even for the size it
    // had before.
    width_ = height_ = 0;
}

bool ShmBuffers::Resize(int32_t width, int32_t height) {
    if (width == width_ && height == height_ && memory_ != nullptr) {
        return true;
    }
    Clear();
    if (width <= 0 || height <= 0) {
        return false;
    }
    const size_t one = static_cast<size_t>(width) * 4 * static_cast<size_t>(height);
    // For 100 x 50 pixels one buffer takes 400 * 50 = 20000 bytes and the block 40000; the second
    // buffer starts at offset 20000.
    const size_t size = one * buffers_.size();
    const int descriptor = memfd_create("quillet-desktop-panel", MFD_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    if (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
        close(descriptor);
        return false;
    }
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
    if (memory == MAP_FAILED) {
        close(descriptor);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm_, descriptor, static_cast<int32_t>(size));
    close(descriptor);
    memory_ = memory;
    size_ = size;
    width_ = width;
    height_ = height;
    static const wl_buffer_listener listener{Released};
    for (size_t i = 0; i < buffers_.size(); ++i) {
        Buffer& buffer = buffers_[i];
        buffer.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(i * one), width, height,
                                                  width * 4, WL_SHM_FORMAT_XRGB8888);
        buffer.pixels = static_cast<uint8_t*>(memory) + i * one;
        buffer.stale = {0, 0, width, height};
        buffer.owner = this;
        // The listener keeps the element's address, which stays good because the array lives
        // inside an object that cannot be copied.
        wl_buffer_add_listener(buffer.buffer, &listener, &buffer);
    }
    wl_shm_pool_destroy(pool);
    return true;
}

ShmBuffers::Buffer* ShmBuffers::Free() {
    for (Buffer& buffer : buffers_) {
        if (buffer.buffer != nullptr && !buffer.busy) {
            return &buffer;
        }
    }
    return nullptr;
}

void ShmBuffers::Drawn(Buffer& drawn, const platform::Rect& area) {
    drawn.stale = {};
    drawn.busy = true;
    for (Buffer& buffer : buffers_) {
        if (&buffer != &drawn) {
            // Added to, not replaced: when one buffer is drawn twice while the other is busy, the
            // other misses both areas.
            buffer.stale = buffer.stale.IsEmpty() ? area : buffer.stale.Union(area);
        }
    }
}

void ShmBuffers::Released(void* data, wl_buffer*) {
    auto* buffer = static_cast<Buffer*>(data);
    // Cleared before the callback, so that Free can already hand this buffer out from within it.
    buffer->busy = false;
    if (ShmBuffers* owner = buffer->owner; owner->onRelease_ != nullptr) {
        owner->onRelease_(owner->releaseData_);
    }
}

} // namespace desktop
