// The word being typed, followed through what the panel sends: each case
// is a run of messages and the word they leave and the words they finish.
#include "desktop/CurrentWord.h"

#include "platform/Messages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using desktop::CurrentWord;
namespace msg = platform::msg;
namespace vk = platform::vk;

constexpr uint32_t kAlt = 0x12;

struct Sent {
    uint32_t message;
    uintptr_t wParam;
};

// Characters as the alphabet's keys send them: the key down, the
// character, the key up.
std::vector<Sent> Typed(std::u16string_view text) {
    std::vector<Sent> sent;
    for (char16_t c : text) {
        sent.push_back({msg::KeyDown, 0x41});
        sent.push_back({msg::Char, c});
        sent.push_back({msg::KeyUp, 0x41});
    }
    return sent;
}

std::vector<Sent> Key(uint32_t key) {
    return {{msg::KeyDown, key}, {msg::KeyUp, key}};
}

std::vector<Sent> Held(uint32_t modifier, std::vector<Sent> inside) {
    inside.insert(inside.begin(), {msg::KeyDown, modifier});
    inside.push_back({msg::KeyUp, modifier});
    return inside;
}

std::vector<Sent> operator+(std::vector<Sent> a, const std::vector<Sent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Case {
    const char* name;
    std::vector<Sent> sent;
    std::u16string word;                  // left being typed
    std::vector<std::u16string> finished; // handed out to be learned
};

TEST(CurrentWordTest, FollowsWhatThePanelSends) {
    const Case cases[] = {
        {"letters", Typed(u"hel"), u"hel", {}},
        {"a blank finishes", Typed(u"hello wo"), u"wo", {u"hello"}},
        {"punctuation finishes", Typed(u"one,two.three"), u"three", {u"one", u"two"}},
        {"an apostrophe is inside", Typed(u"don't"), u"don't", {}},
        {"letters of other scripts", Typed(u"éa Việt"), u"Việt", {u"éa"}},
        {"Return as a key and a character finishes once",
         Typed(u"word") + Key(vk::Return) + std::vector<Sent>{{msg::Char, u'\r'}},
         u"",
         {u"word"}},
        {"Tab finishes", Typed(u"cell") + Key(vk::Tab), u"", {u"cell"}},
        {"Backspace takes a letter", Typed(u"helo") + Key(vk::Back) + Typed(u"lo "), u"", {u"hello"}},
        {"Backspace as key and character takes one letter",
         Typed(u"abc") +
             std::vector<Sent>{{msg::KeyDown, vk::Back}, {msg::Char, 0x08}, {msg::KeyUp, vk::Back}},
         u"ab",
         {}},
        {"Backspace as a character alone", Typed(u"abc") + std::vector<Sent>{{msg::Char, 0x08}}, u"ab", {}},
        // Past the word's start the text before the caret is unknown.
        {"Backspace past the start", Typed(u"cat ") + Key(vk::Back) + Typed(u"s "), u"", {u"cat"}},
        {"a cursor key forgets", Typed(u"abc") + Key(vk::Left) + Typed(u"de "), u"", {u"de"}},
        {"Delete forgets", Typed(u"abc") + Key(vk::Delete), u"", {}},
        {"Ctrl and a letter", Typed(u"ab") + Held(vk::Control, Typed(u"c")) + Typed(u"de fg"), u"fg", {}},
        {"Alt and a letter", Held(kAlt, Typed(u"f")) + Typed(u"ile x"), u"x", {}},
        {"Shift is no shortcut", Held(vk::Shift, Typed(u"T")) + Typed(u"he "), u"", {u"The"}},
        {"separators only", Typed(u"  ,. "), u"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentWord word;
        std::vector<std::u16string> finished;
        for (const Sent& sent : c.sent) {
            if (std::optional<platform::Text> one = word.Follow(sent.message, sent.wParam)) {
                finished.emplace_back(*one);
            }
        }
        EXPECT_EQ(word.word(), c.word);
        EXPECT_EQ(finished, c.finished);
    }
}

// A focus change or a press elsewhere starts the word anew where the
// caret is; a text field's own text gives its last word.
TEST(CurrentWordTest, ForgetAndTheFieldsText) {
    CurrentWord word;
    for (const Sent& sent : Typed(u"hel")) {
        word.Follow(sent.message, sent.wParam);
    }
    word.Forget();
    EXPECT_EQ(word.word(), u"");
    std::optional<platform::Text> finished;
    for (const Sent& sent : Typed(u"lo ")) {
        finished = finished ? finished : word.Follow(sent.message, sent.wParam);
    }
    EXPECT_EQ(finished, platform::Text(u"lo"));

    const struct {
        std::u16string_view before;
        std::u16string_view word;
    } texts[] = {{u"Dear Sir, wri", u"wri"}, {u"", u""}, {u"end. ", u""}, {u"l'hô", u"l'hô"}};
    for (const auto& text : texts) {
        word.SetTextBefore(text.before);
        EXPECT_EQ(word.word(), text.word);
    }
}

} // namespace
