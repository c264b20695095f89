// The keymap of the keyboard's virtual keyboard device: the keys it
// strikes itself (modifiers, Return, BackSpace, Tab, arrows, Delete, the
// letters for Ctrl and Alt combinations) at fixed codes, and whatever other
// symbol it is asked to type bound to a spare code on demand, so that any
// character can be typed as a key when no text field takes committed text.
//
// Every key has one level: a capital letter is a key of its own, Shift is
// only ever held for what it means to the receiving program (Shift+Left
// selects). The text form is compiled and written out by libxkbcommon, as
// the compositor and its clients will read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct xkb_context;
struct xkb_keymap;

namespace desktop {

class VirtualKeymap {
  public:
    VirtualKeymap();
    ~VirtualKeymap();
    VirtualKeymap(const VirtualKeymap&) = delete;
    VirtualKeymap& operator=(const VirtualKeymap&) = delete;

    // False when libxkbcommon refused the keymap (it cannot be sent then).
    bool Valid() const { return keymap_ != nullptr; }

    // The evdev key code (the keymap's code less 8) that types `symbol`,
    // when the keymap has it.
    std::optional<uint32_t> Find(uint32_t symbol) const;
    // The code for `symbol`, bound to a spare code first when the keymap
    // lacks it (the spare used longest ago when none is free). A binding
    // changes the keymap: Text() must then reach the compositor before the
    // key does (see Changed).
    uint32_t Bind(uint32_t symbol);
    // True from a binding until TakeText is called.
    bool Changed() const { return changed_; }
    // The keymap in the XKB text form; clears Changed.
    std::string TakeText();

    // The modifier mask that holding `symbol` (Shift_L, Control_L, Alt_L)
    // sets; 0 for other symbols.
    uint32_t ModifierMask(uint32_t symbol) const;

    // Codes for spare bindings run from the first free code to this one.
    static constexpr uint32_t kLastCode = 247;

  private:
    struct Entry {
        uint32_t symbol;
        uint64_t lastUse;
    };
    void Compile();
    std::string Source() const;

    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    std::vector<Entry> keys_; // keys_[i] has the evdev code i + 1
    size_t fixedKeys_ = 0;
    uint64_t uses_ = 0;
    bool changed_ = true;
};

} // namespace desktop
