/*
 * Turns key symbols into key events of a virtual keyboard device. Press asks the keymap for the
 * symbol's code, sends the keymap again if that binding changed it, then sends the key and, for a
 * modifier, the new mask. What is held is recorded in modifiers_ alone: Press updates it, Holds
 * reads it and SendKeymap repeats it after an upload.
 */
#include "desktop/wayland/VirtualKeyboard.h"

#include "desktop/wayland/WaylandConnection.h"
#include "virtual-keyboard-unstable-v1-client.h"

#include <ctime>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

namespace desktop {

namespace {

// The 32 bits wrap after about 49.7 days, so only differences between stamps mean anything. 12 s
// and 345,678,900 ns give 12345.
uint32_t Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

} // namespace

VirtualKeyboard::VirtualKeyboard(WaylandConnection& connection) {
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(connection.virtualKeyboards(),
                                                                        connection.seat());
    SendKeymap();
}

VirtualKeyboard::~VirtualKeyboard() {
    zwp_virtual_keyboard_v1_destroy(keyboard_);
}

void VirtualKeyboard::SendKeymap() {
    const std::string text = keymap_.TakeText();
    if (text.empty()) {
        return;
    }
    // The compositor maps the file: it is passed with its final NUL.
    const int descriptor = memfd_create("quillet-desktop-keymap", MFD_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    // After a short write nothing is sent, as the compositor would map a text cut off before its
    // NUL.
    if (write(descriptor, text.c_str(), text.size() + 1) == static_cast<ssize_t>(text.size() + 1)) {
        zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, descriptor,
                                       static_cast<uint32_t>(text.size() + 1));
        // A new keymap starts with nothing held: say again what is.
        zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers_, 0, 0, 0);
    }
    close(descriptor);
}

bool VirtualKeyboard::Holds(uint32_t modifierSymbol) const {
    const uint32_t mask = keymap_.ModifierMask(modifierSymbol);
    return mask != 0 && (modifiers_ & mask) != 0;
}

void VirtualKeyboard::Press(uint32_t symbol, bool down) {
    const uint32_t code = keymap_.Bind(symbol);
    // The keymap goes first: until it arrives, the compositor reads a newly bound code by the old
    // keymap.
    if (keymap_.Changed()) {
        SendKeymap();
    }
    zwp_virtual_keyboard_v1_key(keyboard_, Milliseconds(), code,
                                down ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED);
    if (const uint32_t mask = keymap_.ModifierMask(symbol); mask != 0) {
        // With Shift (1) held, pressing Control (4) gives 5; releasing Shift then leaves 4.
        modifiers_ = down ? modifiers_ | mask : modifiers_ & ~mask;
        zwp_virtual_keyboard_v1_modifiers(keyboard_, modifiers_, 0, 0, 0);
    }
}

} // namespace desktop
