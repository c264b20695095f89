// The seat's pointer and touch screen as the pen of the keyboard's panels:
// the left button or the first finger down on a panel's surface is the pen
// down, its motion the pen's, its release the pen up. Each event goes to
// the LayerPanel that owns the surface.
#pragma once

#include <cstdint>

struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_touch;

namespace desktop {

class LayerPanel;

class WaylandPen {
  public:
    explicit WaylandPen(wl_seat* seat);
    ~WaylandPen();
    WaylandPen(const WaylandPen&) = delete;
    WaylandPen& operator=(const WaylandPen&) = delete;

    // A panel about to be destroyed: nothing more goes to it.
    void Forget(const LayerPanel* panel);

    // The seat's handlers (public for the listener tables).
    static void Capabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void PointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, int32_t x,
                             int32_t y);
    static void PointerLeave(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface);
    static void PointerMotion(void* data, wl_pointer* pointer, uint32_t time, int32_t x, int32_t y);
    static void PointerButton(void* data, wl_pointer* pointer, uint32_t serial, uint32_t time,
                              uint32_t button, uint32_t state);
    static void TouchDown(void* data, wl_touch* touch, uint32_t serial, uint32_t time, wl_surface* surface,
                          int32_t id, int32_t x, int32_t y);
    static void TouchUp(void* data, wl_touch* touch, uint32_t serial, uint32_t time, int32_t id);
    static void TouchMotion(void* data, wl_touch* touch, uint32_t time, int32_t id, int32_t x, int32_t y);
    static void TouchCancel(void* data, wl_touch* touch);

  private:
    wl_seat* seat_;
    wl_pointer* pointer_ = nullptr;
    wl_touch* touch_ = nullptr;
    LayerPanel* pointerPanel_ = nullptr; // under the pointer
    double pointerX_ = 0;
    double pointerY_ = 0;
    bool buttonDown_ = false;
    LayerPanel* touchPanel_ = nullptr; // under the first finger
    int32_t touchId_ = -1;
};

} // namespace desktop
