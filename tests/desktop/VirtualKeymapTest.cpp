/*
 * Judges the keymap text a VirtualKeymap produces by compiling it with xkbcommon and pressing keys
 * in the resulting state, so the tests see what a receiver would type. Received holds that
 * compiled state. Symbols are bound to evdev codes first and the text is taken afterwards, because
 * a symbol bound later is not in text already taken. The remaining checks follow when the keymap
 * counts as changed and which codes are given up once none are free.
 */
#include "desktop/wayland/VirtualKeymap.h"

#include "desktop/KeyTranslator.h"

#include <gtest/gtest.h>
#include <memory>
#include <xkbcommon/xkbcommon.h>

namespace desktop {
namespace {

// The keymap as a receiving program reads it: compiled from its text.
class Received {
  public:
    explicit Received(const std::string& text) {
        context_.reset(xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES));
        keymap_.reset(xkb_keymap_new_from_string(context_.get(), text.c_str(), XKB_KEYMAP_FORMAT_TEXT_V1,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (keymap_) {
            state_.reset(xkb_state_new(keymap_.get()));
        }
    }
    // Also false when the text did not compile, since no state is then made. The other methods use
    // the state unchecked, so assert this first.
    bool Valid() const { return state_ != nullptr; }
    // The symbol the evdev code types.
    uint32_t SymbolOf(uint32_t code) const { return xkb_state_key_get_one_sym(state_.get(), code + 8); }
    // XKB keycodes are evdev codes plus 8, so evdev 30 is looked up as 38. SymbolOf shifts its
    // code the same way.
    void Press(uint32_t code, bool down) {
        xkb_state_update_key(state_.get(), code + 8, down ? XKB_KEY_DOWN : XKB_KEY_UP);
    }
    bool Active(const char* modifier) const {
        return xkb_state_mod_name_is_active(state_.get(), modifier, XKB_STATE_MODS_EFFECTIVE) == 1;
    }
    // Counts only modifiers whose keys are held down, not latched or locked ones.
    uint32_t Depressed() const { return xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED); }

  private:
    struct Free {
        void operator()(xkb_context* c) const { xkb_context_unref(c); }
        void operator()(xkb_keymap* k) const { xkb_keymap_unref(k); }
        void operator()(xkb_state* s) const { xkb_state_unref(s); }
    };
    std::unique_ptr<xkb_context, Free> context_;
    std::unique_ptr<xkb_keymap, Free> keymap_;
    std::unique_ptr<xkb_state, Free> state_;
};

TEST(VirtualKeymap, EverySymbolTypesItselfInTheKeymapSent) {
    const struct {
        const char* name;
        uint32_t symbol;
    } cases[] = {
        {"Return", keysym::Return},
        {"BackSpace", keysym::BackSpace},
        {"Tab", keysym::Tab},
        {"Delete", keysym::Delete},
        {"Left", 0xFF51},
        {"a", 'a'},
        {"z", 'z'},
        {"0", '0'},
        {"capital A", 'A'},
        {"e acute", 0xE9},
        {"euro", 0x20AC},
        {"Cyrillic zhe", 0x6D6},
        {"emoji", 0x0101F600},
        {"Vietnamese o horn", 0x01001A1},
    };
    VirtualKeymap keymap;
    ASSERT_TRUE(keymap.Valid());
    std::vector<uint32_t> codes;
    // Every symbol is bound before the one TakeText below, so a single text must hold them all at
    // once.
    for (const auto& c : cases) {
        codes.push_back(keymap.Bind(c.symbol));
    }
    Received received(keymap.TakeText());
    ASSERT_TRUE(received.Valid());
    // No modifier is pressed in the received state, so capital A must be what its own code types
    // unshifted.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(received.SymbolOf(codes[i]), cases[i].symbol) << cases[i].name;
    }
}

TEST(VirtualKeymap, OnlyASymbolItLacksChangesTheKeymap) {
    VirtualKeymap keymap;
    EXPECT_TRUE(keymap.Changed()) << "the first keymap is still to be sent";
    // Taking the text clears Changed, which the loop below relies on: its symbols are in the
    // keymap from the start.
    keymap.TakeText();
    for (uint32_t symbol : {uint32_t{'c'}, keysym::Return, keysym::ControlLeft, uint32_t{'7'}}) {
        keymap.Bind(symbol);
        EXPECT_FALSE(keymap.Changed()) << symbol;
    }
    const uint32_t code = keymap.Bind(0xE9);
    EXPECT_TRUE(keymap.Changed());
    keymap.TakeText();
    EXPECT_EQ(keymap.Bind(0xE9), code) << "bound once, found again";
    EXPECT_FALSE(keymap.Changed());
}

TEST(VirtualKeymap, WhenFullTheSpareUsedLongestAgoIsRebound) {
    VirtualKeymap keymap;
    const uint32_t first = 0x01000100;
    const uint32_t kept = 0x01000101;
    keymap.Bind(first);
    keymap.Bind(kept);
    // The loop binds 400 distinct symbols, 0x01000200 to 0x0100038F, none of them `first` or
    // `kept`.
    uint32_t next = 0x01000200;
    // Fill every spare code, keeping `kept` in use.
    for (int i = 0; i < 400; ++i) {
        keymap.Bind(next++);
        // Binding `kept` again renews its age. Up to 50 new symbols come between two renewals, so
        // it survives only if there are at least 51 spare codes.
        if (i % 50 == 0) {
            keymap.Bind(kept);
        }
    }
    EXPECT_FALSE(keymap.Find(first)) << "the oldest spare went first";
    EXPECT_TRUE(keymap.Find(kept));
    EXPECT_TRUE(keymap.Find(next - 1));
    EXPECT_TRUE(keymap.Find(keysym::Return)) << "fixed keys are never rebound";
    EXPECT_TRUE(keymap.Find('a'));
    // This symbol is still bound, so Bind returns the code it already has.
    const uint32_t last = keymap.Bind(next - 1);
    EXPECT_LE(last, VirtualKeymap::kLastCode);
    Received received(keymap.TakeText());
    ASSERT_TRUE(received.Valid());
    EXPECT_EQ(received.SymbolOf(last), next - 1);
    EXPECT_EQ(received.SymbolOf(*keymap.Find(kept)), kept);
}

TEST(VirtualKeymap, ModifierKeysSetTheMasksTheyAreSentWith) {
    const struct {
        uint32_t symbol;
        const char* modifier;
    } cases[] = {
        {keysym::ShiftLeft, XKB_MOD_NAME_SHIFT},
        {keysym::ControlLeft, XKB_MOD_NAME_CTRL},
        {keysym::AltLeft, XKB_MOD_NAME_ALT},
    };
    VirtualKeymap keymap;
    for (const auto& c : cases) {
        Received received(keymap.TakeText());
        ASSERT_TRUE(received.Valid());
        // Nothing was bound here, so Find succeeds only because modifier keys are part of the
        // initial keymap.
        const uint32_t code = *keymap.Find(c.symbol);
        received.Press(code, true);
        EXPECT_TRUE(received.Active(c.modifier)) << c.modifier;
        // Tests for a subset, so the key may set further bits. A zero mask would pass too, hence
        // the check for non-zero below.
        EXPECT_EQ(received.Depressed() & keymap.ModifierMask(c.symbol), keymap.ModifierMask(c.symbol))
            << c.modifier;
        EXPECT_NE(keymap.ModifierMask(c.symbol), 0u);
        received.Press(code, false);
        EXPECT_FALSE(received.Active(c.modifier)) << c.modifier;
    }
    EXPECT_EQ(keymap.ModifierMask('a'), 0u);
    EXPECT_EQ(keymap.ModifierMask(keysym::Return), 0u);
}

} // namespace
} // namespace desktop
