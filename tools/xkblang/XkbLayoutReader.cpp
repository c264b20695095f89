#include "XkbLayoutReader.h"

#include <cstring>
#include <xkbcommon/xkbcommon.h>

namespace xkblang {

namespace {

// The character a keysym types, or 0 when it types none that a key label
// can hold: dead keys (which only change the next key), control characters
// and characters beyond the Basic Multilingual Plane.
char16_t CharacterOf(xkb_keysym_t keysym) {
    char name[64];
    if (xkb_keysym_get_name(keysym, name, sizeof name) > 0 && std::strncmp(name, "dead_", 5) == 0) {
        return 0;
    }
    uint32_t code = xkb_keysym_to_utf32(keysym);
    bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (control || surrogate || code > 0xFFFF) {
        return 0;
    }
    return static_cast<char16_t>(code);
}

int KeysymCount(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level) {
    const xkb_keysym_t* keysyms = nullptr;
    return xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &keysyms);
}

// The one keysym of a level; none when the level is empty or gives several.
xkb_keysym_t KeysymAt(xkb_keymap* keymap, xkb_keycode_t key, xkb_level_index_t level) {
    const xkb_keysym_t* keysyms = nullptr;
    int count = xkb_keymap_key_get_syms_by_level(keymap, key, 0, level, &keysyms);
    return count == 1 ? keysyms[0] : XKB_KEY_NoSymbol;
}

KeyLevels LevelsOf(xkb_keymap* keymap, const char* keyName) {
    KeyLevels levels;
    xkb_keycode_t key = xkb_keymap_key_by_name(keymap, keyName);
    if (key == XKB_KEYCODE_INVALID) {
        return levels;
    }
    xkb_level_index_t count = xkb_keymap_num_levels_for_key(keymap, key, 0);
    for (xkb_level_index_t level = 0; level < count && level < levels.characters.size(); ++level) {
        levels.characters[level] = CharacterOf(KeysymAt(keymap, key, level));
        levels.defined[level] = KeysymCount(keymap, key, level) > 0;
    }
    // A key of one level types the same with Shift; a letter on it is
    // written in capitals then, as the client's case conversion does.
    if (count == 1) {
        levels.characters[1] = CharacterOf(xkb_keysym_to_upper(KeysymAt(keymap, key, 0)));
        levels.defined[1] = levels.defined[0];
    }
    return levels;
}

} // namespace

XkbLayoutReader::XkbLayoutReader(const std::string& includePath) {
    if (includePath.empty()) {
        context_ = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    } else {
        context_ = xkb_context_new(static_cast<xkb_context_flags>(XKB_CONTEXT_NO_DEFAULT_INCLUDES |
                                                                  XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
        if (context_) {
            xkb_context_include_path_append(context_, includePath.c_str());
        }
    }
    if (context_) {
        // Layouts that do not compile are skipped; libxkbcommon's own
        // messages about them would only be noise in the build's output.
        xkb_context_set_log_level(context_, XKB_LOG_LEVEL_CRITICAL);
    }
}

XkbLayoutReader::~XkbLayoutReader() {
    xkb_context_unref(context_);
}

std::optional<LayoutKeys> XkbLayoutReader::Read(const std::string& layout, const std::string& variant) const {
    if (!context_) {
        return std::nullopt;
    }
    xkb_rule_names names{};
    names.rules = "evdev";
    names.model = "pc105";
    names.layout = layout.c_str();
    names.variant = variant.c_str();
    names.options = "";
    xkb_keymap* keymap = xkb_keymap_new_from_names(context_, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (!keymap) {
        return std::nullopt;
    }
    LayoutKeys keys;
    for (size_t i = 0; i < kPanelPositions.size(); ++i) {
        keys.keys[i] = LevelsOf(keymap, kPanelPositions[i].xkbKey);
    }
    xkb_keymap_unref(keymap);
    return keys;
}

} // namespace xkblang
