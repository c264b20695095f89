/*
 * Keeps a list of key symbols, in which the position gives the key code, and compiles it into an
 * XKB keymap. The constructor fills in the fixed keys; Bind looks a symbol up and, when it is
 * missing, appends it or overwrites the spare used longest ago, then recompiles and raises
 * changed_. The caller must then take the text with TakeText and send it before it uses the code.
 * Codes passed in and out are evdev codes starting at 1, list indexes start at 0, and the XKB text
 * adds 8 to the code.
 */
#include "desktop/wayland/VirtualKeymap.h"

#include "desktop/KeyTranslator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace desktop {

namespace {

// The keys struck by name; the lower-case letters and digits follow, so
// that Ctrl and Alt combinations find their key without a new keymap.
constexpr uint32_t kNamedKeys[] = {
    keysym::ShiftLeft, keysym::ControlLeft, keysym::AltLeft,    keysym::BackSpace,    keysym::Tab,
    keysym::Return,    keysym::Escape,      keysym::Delete,     0xFF50 /* Home */,    0xFF51 /* Left */,
    0xFF52 /* Up */,   0xFF53 /* Right */,  0xFF54 /* Down */,  0xFF55 /* Page_Up */, 0xFF56 /* Page_Down */,
    0xFF57 /* End */,  0xFF63 /* Insert */, 0x0020 /* space */,
};

// An XKB key code is the evdev code plus 8.
constexpr uint32_t kXkbOffset = 8;

// Index 0 is evdev code 1 and XKB code 9, so its name is <I9>.
std::string KeyName(size_t index) {
    return "<I" + std::to_string(index + 1 + kXkbOffset) + ">";
}

std::string SymbolName(uint32_t symbol) {
    char name[64];
    // A symbol that libxkbcommon cannot name is written as a number: 0x12345 becomes 0x00012345.
    if (xkb_keysym_get_name(symbol, name, sizeof name) <= 0) {
        std::snprintf(name, sizeof name, "0x%08x", symbol);
    }
    return name;
}

} // namespace

VirtualKeymap::VirtualKeymap() {
    for (uint32_t symbol : kNamedKeys) {
        keys_.push_back({symbol, 0});
    }
    for (uint32_t symbol = 'a'; symbol <= 'z'; ++symbol) {
        keys_.push_back({symbol, 0});
    }
    for (uint32_t symbol = '0'; symbol <= '9'; ++symbol) {
        keys_.push_back({symbol, 0});
    }
    // 18 named keys, 26 letters and 10 digits make 54: codes 1 to 54 keep their symbols for good,
    // and spares start at 55.
    fixedKeys_ = keys_.size();
    context_ = xkb_context_new(
        static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES | XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    Compile();
}

VirtualKeymap::~VirtualKeymap() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

std::optional<uint32_t> VirtualKeymap::Find(uint32_t symbol) const {
    const auto found = std::find_if(keys_.begin(), keys_.end(),
                                    [symbol](const Entry& entry) { return entry.symbol == symbol; });
    if (found == keys_.end()) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(found - keys_.begin()) + 1;
}

uint32_t VirtualKeymap::Bind(uint32_t symbol) {
    ++uses_;
    if (std::optional<uint32_t> code = Find(symbol)) {
        // Using a spare again makes it recent, which puts it last in line for being overwritten.
        keys_[*code - 1].lastUse = uses_;
        return *code;
    }
    size_t index = keys_.size();
    // Codes 55 to 247 leave room for 193 spares. The last one is XKB code 255, the maximum that
    // Source declares, so the two limits must change together.
    if (keys_.size() < kLastCode) {
        keys_.push_back({symbol, uses_});
    } else {
        // The search starts past the fixed keys, however long ago they were used, so that
        // modifiers and letters are not overwritten.
        const auto oldest = std::min_element(
            keys_.begin() + static_cast<std::ptrdiff_t>(fixedKeys_), keys_.end(),
            [](const Entry& left, const Entry& right) { return left.lastUse < right.lastUse; });
        index = static_cast<size_t>(oldest - keys_.begin());
        *oldest = {symbol, uses_};
    }
    changed_ = true;
    Compile();
    return static_cast<uint32_t>(index) + 1;
}

std::string VirtualKeymap::TakeText() {
    changed_ = false;
    if (keymap_ == nullptr) {
        return {};
    }
    // libxkbcommon's string is the caller's to free.
    const std::unique_ptr<char, void (*)(void*)> text(
        xkb_keymap_get_as_string(keymap_, XKB_KEYMAP_FORMAT_TEXT_V1), std::free);
    return text != nullptr ? std::string(text.get()) : std::string();
}

// The bit is looked up in the compiled keymap: Control has modifier index 2, so its mask is 1 << 2
// = 4. Without a keymap the mask is 0, as for an ordinary key.
uint32_t VirtualKeymap::ModifierMask(uint32_t symbol) const {
    const char* name = symbol == keysym::ShiftLeft     ? XKB_MOD_NAME_SHIFT
                       : symbol == keysym::ControlLeft ? XKB_MOD_NAME_CTRL
                       : symbol == keysym::AltLeft     ? XKB_MOD_NAME_ALT
                                                       : nullptr;
    if (name == nullptr || keymap_ == nullptr) {
        return 0;
    }
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_, name);
    return index == XKB_MOD_INVALID ? 0 : 1u << index;
}

void VirtualKeymap::Compile() {
    xkb_keymap_unref(keymap_);
    // Cleared at once, so that a missing context or a failed compilation leaves null, which Valid,
    // TakeText and ModifierMask test for, and not a pointer to a released keymap.
    keymap_ = nullptr;
    if (context_ != nullptr) {
        const std::string source = Source();
        keymap_ = xkb_keymap_new_from_string(context_, source.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
}

// Written whole, with no includes: the keymap must not depend on the
// layouts installed on the machine.
std::string VirtualKeymap::Source() const {
    std::string keycodes = "xkb_keycodes \"quillet\" {\n minimum = 8;\n maximum = 255;\n";
    std::string symbols = "xkb_symbols \"quillet\" {\n";
    for (size_t i = 0; i < keys_.size(); ++i) {
        keycodes += " " + KeyName(i) + " = " + std::to_string(i + 1 + kXkbOffset) + ";\n";
        // Alt is the virtual modifier programs look for; it is Mod1 here.
        const char* virtualModifier = keys_[i].symbol == keysym::AltLeft ? "virtualMods = Alt, " : "";
        symbols +=
            " key " + KeyName(i) + " { " + virtualModifier + "[ " + SymbolName(keys_[i].symbol) + " ] };\n";
    }
    for (const auto& [symbol, modifier] :
         {std::pair{keysym::ShiftLeft, "Shift"}, std::pair{keysym::ControlLeft, "Control"},
          std::pair{keysym::AltLeft, "Mod1"}}) {
        // Find has a value here only because the constructor lists all three modifiers; they must
        // stay in kNamedKeys. It returns a code while KeyName takes an index, hence the 1 less:
        // Shift_L has code 1, index 0 and name <I9>.
        symbols += std::string(" modifier_map ") + modifier + " { " + KeyName(*Find(symbol) - 1) + " };\n";
    }
    // The one key type takes no modifiers, so holding Shift does not alter the symbol a key gives.
    // With modMapMods, Alt_L sets whatever its modifier_map line names, which is Mod1.
    return "xkb_keymap {\n" + keycodes +
           "};\n"
           "xkb_types \"quillet\" {\n"
           " type \"ONE_LEVEL\" { modifiers = none; level_name[Level1] = \"Any\"; };\n"
           "};\n"
           "xkb_compat \"quillet\" {\n"
           " virtual_modifiers Alt;\n"
           " interpret Shift_L { action = SetMods(modifiers = Shift); };\n"
           " interpret Control_L { action = SetMods(modifiers = Control); };\n"
           " interpret Alt_L { action = SetMods(modifiers = modMapMods); };\n"
           "};\n" +
           symbols + "};\n};\n";
}

} // namespace desktop
