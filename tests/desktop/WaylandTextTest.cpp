/*
 * Pins down three independent rules for sending text: where long UTF-8 text may be cut, which
 * field hints and purposes mark a field as secret, and which key symbols count as characters. Each
 * rule has its own table of inputs and expected results, and the tests share no state.
 */
#include "desktop/KeyTranslator.h"
#include "desktop/wayland/InputMethod.h"
#include "desktop/wayland/WaylandKeyOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace desktop {
namespace {

// The limit counts bytes, not characters. In the é€ case, 2 + 3 bytes exceed 3, so the cut falls
// after byte 2 rather than inside the €. Empty text gives no pieces at all, not one empty piece.
TEST(SplitUtf8, PiecesAreWithinTheLimitAndNeverCutACharacter) {
    const struct {
        std::string text;
        size_t longest;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", 10, {}},
        {"abc", 10, {"abc"}},
        {"abcde", 2, {"ab", "cd", "e"}},
        {"\xC3\xA9\xE2\x82\xAC", 3, {"\xC3\xA9", "\xE2\x82\xAC"}}, // é then €
        {"a\xE2\x82\xAC", 3, {"a", "\xE2\x82\xAC"}},               // € does not fit after a
        {"\xF0\x9F\x98\x80x", 4, {"\xF0\x9F\x98\x80", "x"}},       // a four-byte character
        {std::string(4001, 'a'), 4000, {std::string(4000, 'a'), "a"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> got;
        for (std::string_view piece : SplitUtf8(c.text, c.longest)) {
            // std::string is built from a string_view only explicitly, which emplace_back does and
            // push_back would not.
            got.emplace_back(piece);
        }
        EXPECT_EQ(got, c.pieces) << c.text.substr(0, 20) << " in " << c.longest;
    }
}

// Either value alone is enough: purpose 8 with no hints is sensitive, and so is hint 0x40 with
// purpose 0.
TEST(TextFieldKind, SecretFieldsAreSensitive) {
    // Content hints and purposes as text-input-v3 numbers them.
    const struct {
        const char* name;
        uint32_t hint;
        uint32_t purpose;
        bool sensitive;
    } cases[] = {
        {"normal", 0, 0, false},
        {"email", 0x1, 6, false},
        {"terminal", 0, 13, false},
        {"password purpose", 0, 8, true},
        {"pin purpose", 0, 9, true},
        {"hidden text hint", 0x40, 0, true},
        {"sensitive data hint", 0x80, 0, true},
        {"spellcheck and completion", 0x3, 0, false},
    };
    for (const auto& c : cases) {
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((TextFieldKind{c.hint, c.purpose}.Sensitive()), c.sensitive) << c.name;
    }
}

// Symbols from 0x01000000 up carry a Unicode code point in their low bits, so the range alone does
// not decide: 0x010020AC is the printable U+20AC, while 0x01000085 is the control U+0085.
TEST(WaylandKeyOutput, OnlyPrintableSymbolsAreCommittedAsText) {
    const struct {
        const char* name;
        uint32_t symbol;
        bool character;
    } cases[] = {
        {"a", 'a', true},
        {"space", ' ', true},
        {"tilde", '~', true},
        {"e acute", 0xE9, true},
        {"no-break space", 0xA0, true},
        {"euro", 0x010020AC, true},
        {"Return", keysym::Return, false},
        {"BackSpace", keysym::BackSpace, false},
        {"Tab", keysym::Tab, false},
        {"Delete", keysym::Delete, false},
        {"Left", 0xFF51, false},
        {"Control", keysym::ControlLeft, false},
        {"a Unicode control", 0x01000085, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsCharacterSymbol(c.symbol), c.character) << c.name;
    }
}

} // namespace
} // namespace desktop
