/*
 * Turns the seat's mouse and touch events into one kind of pen input for the panel under them.
 * Capabilities obtains or releases the devices as the seat gains or loses them; enter and
 * touch-down then pick the panel through its surface, and the later handlers send moves and lifts
 * to that remembered panel. Mouse and touch keep separate state, and a null panel means that the
 * device is not over one of ours.
 */
#include "desktop/wayland/WaylandPen.h"

#include "desktop/wayland/LayerPanel.h"

#include <linux/input-event-codes.h>
#include <wayland-client.h>

namespace desktop {

namespace {

// Stands in for events of no interest; one template fits every signature, as the listener tables
// need an entry for each event that can arrive.
template <typename... Args> void Ignored(Args...) {}

} // namespace

// The seat is borrowed: the destructor releases the devices but leaves the seat itself to its
// owner. No device is requested here; that waits for the capabilities event.
WaylandPen::WaylandPen(wl_seat* seat) : seat_(seat) {
    static const wl_seat_listener listener{Capabilities, Ignored<void*, wl_seat*, const char*>};
    wl_seat_add_listener(seat_, &listener, this);
}

WaylandPen::~WaylandPen() {
    if (pointer_ != nullptr) {
        wl_pointer_release(pointer_);
    }
    if (touch_ != nullptr) {
        wl_touch_release(touch_);
    }
}

// Has to run before a panel is destroyed, because the handlers keep raw pointers to it. No lift is
// sent to the panel, and resetting the touch id lets the next finger become the pen.
void WaylandPen::Forget(const LayerPanel* panel) {
    if (pointerPanel_ == panel) {
        pointerPanel_ = nullptr;
        buttonDown_ = false;
    }
    if (touchPanel_ == panel) {
        touchPanel_ = nullptr;
        touchId_ = -1;
    }
}

// The event carries the full set of devices, not a difference, so it is compared with what is
// already held. If the mask goes from pointer to pointer and touch, the pointer stays and only the
// touch device is added.
void WaylandPen::Capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
    auto* self = static_cast<WaylandPen*>(data);
    const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
    const bool touch = (capabilities & WL_SEAT_CAPABILITY_TOUCH) != 0;
    if (pointer && self->pointer_ == nullptr) {
        static const wl_pointer_listener listener{
            PointerEnter,
            PointerLeave,
            PointerMotion,
            PointerButton,
            Ignored<void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t>,
            Ignored<void*, wl_pointer*>,
            Ignored<void*, wl_pointer*, uint32_t>,
            Ignored<void*, wl_pointer*, uint32_t, uint32_t>,
            Ignored<void*, wl_pointer*, uint32_t, int32_t>,
            Ignored<void*, wl_pointer*, uint32_t, int32_t>,
        };
        self->pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointer_, &listener, self);
    } else if (!pointer && self->pointer_ != nullptr) {
        wl_pointer_release(self->pointer_);
        self->pointer_ = nullptr;
        self->pointerPanel_ = nullptr;
    }
    if (touch && self->touch_ == nullptr) {
        static const wl_touch_listener listener{
            TouchDown,
            TouchUp,
            TouchMotion,
            Ignored<void*, wl_touch*>,
            TouchCancel,
            Ignored<void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t>,
            Ignored<void*, wl_touch*, int32_t, wl_fixed_t>,
        };
        self->touch_ = wl_seat_get_touch(seat);
        wl_touch_add_listener(self->touch_, &listener, self);
    } else if (!touch && self->touch_ != nullptr) {
        wl_touch_release(self->touch_);
        self->touch_ = nullptr;
        self->touchPanel_ = nullptr;
    }
}

void WaylandPen::PointerEnter(void* data, wl_pointer*, uint32_t, wl_surface* surface, int32_t x, int32_t y) {
    auto* self = static_cast<WaylandPen*>(data);
    self->pointerPanel_ = LayerPanel::FromSurface(surface);
    // Positions arrive as fixed-point numbers with 8 fraction bits, relative to the surface: a raw
    // 2624 is 10.25.
    self->pointerX_ = wl_fixed_to_double(x);
    self->pointerY_ = wl_fixed_to_double(y);
}

void WaylandPen::PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
    auto* self = static_cast<WaylandPen*>(data);
    // A pen that leaves the panel while down is lifted where it was last.
    if (self->pointerPanel_ != nullptr && self->buttonDown_) {
        self->pointerPanel_->Pen(LayerPanel::PenAction::Up, self->pointerX_, self->pointerY_, 0);
    }
    self->buttonDown_ = false;
    self->pointerPanel_ = nullptr;
}

void WaylandPen::PointerMotion(void* data, wl_pointer*, uint32_t time, int32_t x, int32_t y) {
    auto* self = static_cast<WaylandPen*>(data);
    // Stored even with no button down, because a button event has no position of its own and uses
    // this one.
    self->pointerX_ = wl_fixed_to_double(x);
    self->pointerY_ = wl_fixed_to_double(y);
    if (self->pointerPanel_ != nullptr && self->buttonDown_) {
        self->pointerPanel_->Pen(LayerPanel::PenAction::Move, self->pointerX_, self->pointerY_, time);
    }
}

void WaylandPen::PointerButton(void* data, wl_pointer*, uint32_t, uint32_t time, uint32_t button,
                               uint32_t state) {
    auto* self = static_cast<WaylandPen*>(data);
    if (self->pointerPanel_ == nullptr) {
        return;
    }
    // The other button asks for the panel's menu.
    if (button == BTN_RIGHT && state == WL_POINTER_BUTTON_STATE_PRESSED) {
        self->pointerPanel_->RequestMenu();
        return;
    }
    if (button != BTN_LEFT) {
        return;
    }
    const bool down = state == WL_POINTER_BUTTON_STATE_PRESSED;
    self->buttonDown_ = down;
    self->pointerPanel_->Pen(down ? LayerPanel::PenAction::Down : LayerPanel::PenAction::Up, self->pointerX_,
                             self->pointerY_, time);
}

void WaylandPen::TouchDown(void* data, wl_touch*, uint32_t, uint32_t time, wl_surface* surface, int32_t id,
                           int32_t x, int32_t y) {
    auto* self = static_cast<WaylandPen*>(data);
    if (self->touchId_ >= 0) {
        return; // one finger is the pen; others are ignored
    }
    // A finger that lands elsewhere leaves the id at -1, so it does not block the next finger from
    // becoming the pen.
    self->touchPanel_ = LayerPanel::FromSurface(surface);
    if (self->touchPanel_ == nullptr) {
        return;
    }
    self->touchId_ = id;
    self->touchPanel_->Pen(LayerPanel::PenAction::Down, wl_fixed_to_double(x), wl_fixed_to_double(y), time);
}

void WaylandPen::TouchMotion(void* data, wl_touch*, uint32_t time, int32_t id, int32_t x, int32_t y) {
    auto* self = static_cast<WaylandPen*>(data);
    // Moves of the fingers that TouchDown turned away carry another id and end here.
    if (id == self->touchId_ && self->touchPanel_ != nullptr) {
        self->touchPanel_->Pen(LayerPanel::PenAction::Move, wl_fixed_to_double(x), wl_fixed_to_double(y),
                               time);
    }
}

void WaylandPen::TouchUp(void* data, wl_touch*, uint32_t, uint32_t time, int32_t id) {
    auto* self = static_cast<WaylandPen*>(data);
    // Lifting an ignored finger must not end the stroke of the one that is the pen.
    if (id != self->touchId_) {
        return;
    }
    if (self->touchPanel_ != nullptr) {
        // wl_touch.up has no position: the pen lifts where it last was.
        self->touchPanel_->Pen(LayerPanel::PenAction::Up, -1, -1, time);
    }
    self->touchPanel_ = nullptr;
    self->touchId_ = -1;
}

// The compositor has taken over the whole touch sequence and no up event will follow, so the pen
// is lifted here; otherwise the panel would keep it down and the id would shut out later fingers.
// The event has no time, hence 0.
void WaylandPen::TouchCancel(void* data, wl_touch*) {
    auto* self = static_cast<WaylandPen*>(data);
    if (self->touchPanel_ != nullptr) {
        self->touchPanel_->Pen(LayerPanel::PenAction::Up, -1, -1, 0);
    }
    self->touchPanel_ = nullptr;
    self->touchId_ = -1;
}

} // namespace desktop
