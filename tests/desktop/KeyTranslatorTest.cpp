/*
 * Checks how panel messages (key-down, key-up, character) and whole texts become key strokes that
 * type, strike, hold or release a key. Tables pair an input with the exact list of strokes
 * expected, order included. Translate feeds one list through a single KeyTranslator, because what
 * a message yields depends on those before it, such as a held Ctrl or the first half of a
 * surrogate pair. ReleaseAll and TypeText are checked on translators of their own.
 */
#include "desktop/KeyTranslator.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace desktop {
namespace {

using Kind = KeyStroke::Kind;

// One message of the panel: 'd' key-down, 'u' key-up, 'c' character.
struct Message {
    char kind;
    uint32_t value;
};

// A new translator for each call keeps a modifier left down in one case from reaching the next.
// Any kind other than 'd' and 'u' counts as a character. The strokes of all messages are joined in
// message order, so a case doesn't show which message gave which stroke.
std::vector<KeyStroke> Translate(const std::vector<Message>& messages) {
    KeyTranslator translator;
    std::vector<KeyStroke> strokes;
    for (const Message& message : messages) {
        std::vector<KeyStroke> more;
        switch (message.kind) {
        case 'd':
            more = translator.KeyDown(static_cast<uint8_t>(message.value));
            break;
        case 'u':
            more = translator.KeyUp(static_cast<uint8_t>(message.value));
            break;
        default:
            more = translator.Character(static_cast<char16_t>(message.value));
            break;
        }
        strokes.insert(strokes.end(), more.begin(), more.end());
    }
    return strokes;
}

struct Case {
    std::string name;
    std::vector<Message> messages;
    std::vector<KeyStroke> strokes;
};

TEST(KeyTranslatorTest, TurnsPanelMessagesIntoKeyStrokes) {
    // Characters beyond Latin-1 get 0x01000000 added: 0x20AC becomes 0x010020AC. The pair 0xD83D,
    // 0xDE00 is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, hence 0x0101F600. Under Ctrl a control
    // code maps to the small letter, 0x03 + 0x60 = 'c'. Shift yields no stroke of its own, so the
    // arrow's stroke carries it as the third field, true.
    const Case cases[] = {
        {"a letter is typed as its character, not its key",
         {{'d', 'A'}, {'c', 'a'}, {'u', 'A'}},
         {{Kind::Type, 'a'}}},
        {"sticky Shift is not held: the character already has its case",
         {{'d', 0x10}, {'d', 'A'}, {'c', 'A'}, {'u', 'A'}, {'u', 0x10}},
         {{Kind::Type, 'A'}}},
        {"Ctrl with a control code is Ctrl plus its letter",
         {{'d', 0x11}, {'d', 'C'}, {'c', 0x03}, {'u', 'C'}, {'u', 0x11}},
         {{Kind::Hold, keysym::ControlLeft}, {Kind::Strike, 'c'}, {Kind::Release, keysym::ControlLeft}}},
        {"a control code without Ctrl types nothing", {{'c', 0x03}}, {}},
        {"an arrow without a character is struck at its release",
         {{'d', 0x25}, {'u', 0x25}},
         {{Kind::Strike, 0xFF51}}},
        {"an arrow with Shift held selects",
         {{'d', 0x10}, {'d', 0x27}, {'u', 0x27}, {'u', 0x10}},
         {{Kind::Strike, 0xFF53, true}}},
        {"Backspace, Return and Tab arrive as characters",
         {{'d', 0x08}, {'c', 0x08}, {'u', 0x08}, {'c', 0x0D}, {'c', 0x09}},
         {{Kind::Strike, keysym::BackSpace}, {Kind::Strike, keysym::Return}, {Kind::Strike, keysym::Tab}}},
        {"a sign beyond Latin-1 uses its Unicode key symbol", {{'c', 0x20AC}}, {{Kind::Type, 0x010020AC}}},
        {"Latin-1 letters are their own key symbols", {{'c', 0xE9}}, {{Kind::Type, 0xE9}}},
        {"a surrogate pair is one character", {{'c', 0xD83D}, {'c', 0xDE00}}, {{Kind::Type, 0x0101F600}}},
        {"a lone low surrogate types nothing", {{'c', 0xDE00}}, {}},
        {"Caps Lock stays on the panel", {{'d', 0x14}, {'u', 0x14}}, {}},
        {"Ctrl pressed twice is held once",
         {{'d', 0x11}, {'d', 0x11}, {'u', 0x11}, {'u', 0x11}},
         {{Kind::Hold, keysym::ControlLeft}, {Kind::Release, keysym::ControlLeft}}},
        {"a key with no key symbol is dropped", {{'d', 0xE7}, {'u', 0xE7}}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Translate(c.messages), c.strokes) << c.name;
    }
}

TEST(KeyTranslatorTest, ReleaseAllLetsGoOfHeldModifiers) {
    KeyTranslator translator;
    translator.KeyDown(0x11);
    translator.KeyDown(0x12);
    // Neither key has had its key-up, so both are still held here. The call must also forget them,
    // or the second one below would release them again.
    const std::vector<KeyStroke> released = translator.ReleaseAll();
    const std::vector<KeyStroke> expected = {{Kind::Release, keysym::ControlLeft},
                                             {Kind::Release, keysym::AltLeft}};
    EXPECT_EQ(released, expected);
    EXPECT_TRUE(translator.ReleaseAll().empty());
}

} // namespace
} // namespace desktop

namespace desktop {
namespace {

TEST(KeyTranslatorTest, TypeTextTypesEachCharacterAndOneReturnPerLineBreak) {
    using Kind = KeyStroke::Kind;
    const KeyStroke returnKey{Kind::Strike, keysym::Return};
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<KeyStroke> strokes;
    };
    // A carriage return with its line feed makes one Return, and so does either of them alone; the
    // four units of the second break case therefore give two strokes, not four.
    const Case cases[] = {
        {"letters", u"ab", {{Kind::Type, 'a'}, {Kind::Type, 'b'}}},
        {"a device line break", u"a\r\nb", {{Kind::Type, 'a'}, returnKey, {Kind::Type, 'b'}}},
        {"two line breaks", u"\r\n\r\n", {returnKey, returnKey}},
        {"a carriage return alone", u"a\r", {{Kind::Type, 'a'}, returnKey}},
        {"a line feed alone", u"\nx", {returnKey, {Kind::Type, 'x'}}},
        {"a character off the basic plane", u"\U0001F600", {{Kind::Type, 0x0101F600}}},
        {"nothing", u"", {}},
    };
    for (const Case& c : cases) {
        KeyTranslator translator;
        EXPECT_EQ(translator.TypeText(c.text), c.strokes) << c.name;
    }
}

} // namespace
} // namespace desktop
