/*
 * Drives a KeySender through key taps, modifier toggles and plain text, and compares the exact
 * calls that reach a recording callback with expected log lines. The sender holds state between
 * calls: shiftState and controlState, and recentText, its memory of what was typed. A modifier
 * toggle is itself logged at once, so several cases clear the log after toggling to look only at
 * the key that follows. Attaching the callback again serves as the reset between rounds of a loop,
 * since it releases held modifiers and empties recentText.
 */
#include "quillet/keyboard/KeySender.h"

#include "RecordingCallback.h"
#include "quillet/host/ModuleState.h"
#include "quillet/keyboard/AlphabetLayout.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using Log = std::vector<std::string>;

// Resets the module state before the sender is set up, so no case inherits settings from an
// earlier one. The sender keeps a pointer to callback_, which is declared first and so destroyed
// last; keep that order.
class KeySenderTest : public ::testing::Test {
  protected:
    KeySenderTest() {
        ResetModuleState();
        sender_.SetControlCodes(alphabet_layout::ControlCodes(), alphabet_layout::kKeyCount);
        sender_.AttachCallback(&callback_);
    }

    testing::RecordingCallback callback_;
    KeySender sender_;
};

TEST_F(KeySenderTest, ALetterIsADownAndAnUpEventWithItsUpperCaseVirtualKey) {
    // The character travels as typed, U+0061, while the virtual key is the code of its upper case
    // form, 0x41. Flag 0x80 marks the down event of the pair and 0x10040 the up event.
    sender_.SendKey(28, u"a", 0);
    EXPECT_EQ(callback_.log, (Log{"SendCharEvents vk=0x41 flags=0x80 count=1 shift=0x80 char=U+0061",
                                  "SendCharEvents vk=0x41 flags=0x10040 count=1 shift=0x10040 char=U+0061"}));
    EXPECT_EQ(sender_.recentText(), u"a");
}

TEST_F(KeySenderTest, CharactersWithoutALetterOrDigitKeyUseVirtualKeyE7) {
    for (const char16_t* label : {u"\u00E9", u",", u" ", u"\u20AC"}) {
        callback_.Clear();
        // The key position stays 1 for each label, so the virtual key can only come from the
        // label. The 22 characters compared are exactly "SendCharEvents vk=0x" plus two hex
        // digits.
        sender_.SendKey(1, label, 0);
        ASSERT_EQ(callback_.log.size(), 2u);
        EXPECT_EQ(callback_.log[0].substr(0, 22), "SendCharEvents vk=0xE7") << platform::ToUtf8(label);
    }
    callback_.Clear();
    sender_.SendKey(5, u"7", 0);
    EXPECT_EQ(callback_.log[0].substr(0, 22), "SendCharEvents vk=0x37");
}

TEST_F(KeySenderTest, ShiftHoldsForOneKeyThenIsReleased) {
    sender_.ToggleModifier(0x10);
    EXPECT_EQ(sender_.shiftState(), 1);
    // The caller passes the label already in upper case; Shift only wraps the pair. Its press was
    // logged by the toggle, and its release must come after the up event of the letter.
    sender_.SendKey(28, u"A", 0);
    EXPECT_EQ(callback_.log, (Log{"SendVirtualKey vk=0x10 flags=4",
                                  "SendCharEvents vk=0x41 flags=0x80 count=1 shift=0x80 char=U+0041",
                                  "SendCharEvents vk=0x41 flags=0x10040 count=1 shift=0x10040 char=U+0041",
                                  "SendVirtualKey vk=0x10 flags=6"}));
    EXPECT_EQ(sender_.shiftState(), 0);
}

TEST_F(KeySenderTest, CtrlSendsTheControlCodeOfTheKeyPosition) {
    // Types a letter first so that recentText holds "x"; otherwise the check after the toggle
    // could not show that Ctrl empties it.
    sender_.SendKey(1, u"x", 0);
    sender_.ToggleModifier(0x11);
    EXPECT_TRUE(sender_.recentText().empty());
    // Position 43 selects the control code U+0003, while the virtual key still comes from the
    // label. Ctrl adds 0x40000000 to both flag values, so 0x80 becomes 0x40000080 and 0x10040
    // becomes 0x40010040.
    sender_.SendKey(43, u"c", 0);
    EXPECT_EQ(callback_.log,
              (Log{"SendCharEvents vk=0x58 flags=0x80 count=1 shift=0x80 char=U+0078",
                   "SendCharEvents vk=0x58 flags=0x10040 count=1 shift=0x10040 char=U+0078",
                   "SendVirtualKey vk=0x11 flags=4",
                   "SendCharEvents vk=0x43 flags=0x40000080 count=1 shift=0x40000080 char=U+0003",
                   "SendCharEvents vk=0x43 flags=0x40010040 count=1 shift=0x40010040 char=U+0003",
                   "SendVirtualKey vk=0x11 flags=6"}));
}

TEST_F(KeySenderTest, CtrlOnAKeyWithoutControlCodeSendsNoCharacter) {
    sender_.ToggleModifier(0x11);
    callback_.Clear();
    // Position 1 has no control code, so the down event also carries 0x10000: 0x40010080 instead
    // of 0x40000080. The label's character is still in the call, yet nothing counts as typed, and
    // Ctrl is released as usual.
    sender_.SendKey(1, u"1", 0);
    EXPECT_EQ(callback_.log[0],
              "SendCharEvents vk=0x31 flags=0x40010080 count=1 shift=0x40010080 char=U+0031");
    EXPECT_EQ(callback_.log[1],
              "SendCharEvents vk=0x31 flags=0x40010040 count=1 shift=0x40010040 char=U+0031");
    EXPECT_TRUE(callback_.typed.empty());
    EXPECT_EQ(sender_.controlState(), 0);
    EXPECT_TRUE(sender_.recentText().empty());
}

TEST_F(KeySenderTest, VirtualKeys) {
    struct Case {
        char16_t code;
        bool shift;
        Log expected;
        const char16_t* recentAfter; // typed "ab" before
    };
    // Shift is released at different moments: after the pair for the Up key 0x26, but before it
    // for Delete 0x2E. Backspace shortens the remembered text to "a", Tab extends it, the arrows
    // empty it, and Delete and Caps Lock leave it alone.
    const Case cases[] = {
        {0x08,
         false,
         {"SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
          "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008"},
         u"a"},
        {0x09,
         false,
         {"SendCharEvents vk=0x09 flags=0x0 count=1 shift=0x80 char=U+0009",
          "SendCharEvents vk=0x09 flags=0x40 count=1 shift=0x10000 char=U+0009"},
         u"ab\t"},
        {0x26,
         true,
         {"SendCharEvents vk=0x26 flags=0x20010080 count=1 shift=0x20010080 char=U+0026",
          "SendCharEvents vk=0x26 flags=0x20010040 count=1 shift=0x20010040 char=U+0026",
          "SendVirtualKey vk=0x10 flags=6"},
         u""},
        {0x25, false, {"SendVirtualKey vk=0x25 flags=4", "SendVirtualKey vk=0x25 flags=6"}, u""},
        {0x2E,
         true,
         {"SendVirtualKey vk=0x10 flags=6", "SendVirtualKey vk=0x2E flags=4",
          "SendVirtualKey vk=0x2E flags=6"},
         u"ab"},
        {0x14, false, {}, u"ab"},
    };
    for (const Case& c : cases) {
        // Each case must start from exactly "ab". Without this reset the Tab case would begin with
        // the "a" left by Backspace and end as "aab\t".
        sender_.AttachCallback(&callback_);
        sender_.SendKey(1, u"a", 0);
        sender_.SendKey(2, u"b", 0);
        if (c.shift) {
            sender_.ToggleModifier(0x10);
        }
        // Drops the letters and the Shift press, so an expected log with Shift holds only its
        // release, flags=6.
        callback_.Clear();
        // Flag 0x02 makes the single character of the label a virtual key code instead of text.
        sender_.SendKey(13, platform::Text(1, c.code), 0x02);
        EXPECT_EQ(callback_.log, c.expected) << "code " << int(c.code);
        EXPECT_EQ(sender_.recentText(), c.recentAfter) << "code " << int(c.code);
        EXPECT_EQ(sender_.shiftState(), 0);
    }
}

TEST_F(KeySenderTest, ModifierKeysToggleAndCapsLockSendsNothing) {
    sender_.SendKey(40, u"\x10", 0x02);
    // A second tap on Shift releases it, with no key needed in between.
    sender_.SendKey(40, u"\x10", 0x02);
    sender_.SendKey(27, u"\x14", 0x02);
    EXPECT_EQ(callback_.log, (Log{"SendVirtualKey vk=0x10 flags=4", "SendVirtualKey vk=0x10 flags=6"}));
}

TEST_F(KeySenderTest, PanelKeysSendNothingButReleaseTheModifiers) {
    for (uint32_t flags : {0x04u, 0x50u, 0x80u}) {
        sender_.SendKey(1, u"a", 0);
        sender_.ToggleModifier(0x10);
        sender_.ToggleModifier(0x11);
        callback_.Clear();
        sender_.SendKey(53, u"\x01", flags);
        // Ctrl is released first although Shift was pressed first; the order is fixed, not that of
        // the toggles.
        EXPECT_EQ(callback_.log, (Log{"SendVirtualKey vk=0x11 flags=6", "SendVirtualKey vk=0x10 flags=6"}));
        // Ctrl empties RecentText whatever the key.
        EXPECT_TRUE(sender_.recentText().empty());
        sender_.SendKey(1, u"a", 0);
        sender_.SendKey(53, u"x", flags);
        // Without modifiers the flags decide: 0x50 contains 0x40 and keeps the "a", while 0x04 and
        // 0x80 empty the text.
        EXPECT_EQ(sender_.recentText().empty(), (flags & 0x40) == 0) << flags;
        sender_.AttachCallback(&callback_);
    }
}

TEST_F(KeySenderTest, AKeyWithoutLabelSendsNothing) {
    sender_.SendKey(1, u"", 0);
    sender_.SendKey(13, u"", 0x02);
    EXPECT_TRUE(callback_.log.empty());
}

TEST_F(KeySenderTest, AKeyWithoutLabelReleasesShiftAndCtrl) {
    sender_.ToggleModifier(0x10);
    sender_.ToggleModifier(0x11);
    callback_.Clear();
    sender_.SendKey(20, u"", 0);
    EXPECT_EQ(callback_.log, (Log{"SendVirtualKey vk=0x11 flags=6", "SendVirtualKey vk=0x10 flags=6"}));
    // The next letter goes without Ctrl.
    callback_.Clear();
    sender_.SendKey(13, u"e", 0);
    EXPECT_EQ(callback_.log.front(), "SendCharEvents vk=0x45 flags=0x80 count=1 shift=0x80 char=U+0065");
}

TEST_F(KeySenderTest, AttachingTheCallbackAgainReleasesLockedShiftAndCtrl) {
    sender_.ToggleModifier(0x10);
    sender_.ToggleModifier(0x11);
    callback_.Clear();
    sender_.AttachCallback(&callback_);
    EXPECT_EQ(callback_.log, (Log{"SendVirtualKey vk=0x11 flags=6", "SendVirtualKey vk=0x10 flags=6"}));
    callback_.Clear();
    // Both modifiers are already up, so a second attach has nothing to release and must not send
    // stray key-up events.
    sender_.AttachCallback(&callback_);
    EXPECT_TRUE(callback_.log.empty());
}

TEST_F(KeySenderTest, SendTextSendsTheCountedCharactersAndRemembersThem) {
    // The second argument is a character count: 3 cuts "hello" to "hel", 0 means the whole text,
    // and 9 is limited to the two characters present.
    sender_.SendText(u"hello", 3);
    sender_.SendText(u"abc", 0);
    sender_.SendText(u"xy", 9);
    EXPECT_EQ(callback_.log, (Log{"SendString \"hel\"", "SendString \"abc\"", "SendString \"xy\""}));
    EXPECT_EQ(sender_.recentText(), u"helabcxy");
}

TEST_F(KeySenderTest, BackspaceOnEmptyRecentTextStillSendsThePair) {
    // Both events go out even with nothing remembered, and removing from the empty text must leave
    // it empty.
    sender_.SendBackspace();
    EXPECT_EQ(callback_.log.size(), 2u);
    EXPECT_TRUE(sender_.recentText().empty());
}

TEST_F(KeySenderTest, RecentTextIsShortenedPast255Characters) {
    // The 256th character passes the limit. With no word break to cut at, the last 64 stay; they
    // start at the even index 192, hence with "b".
    for (int i = 0; i < 256; ++i) {
        sender_.SendKey(1, i % 2 ? u"a" : u"b", 0);
    }
    platform::Text last64;
    for (int i = 0; i < 32; ++i) {
        last64 += u"ba";
    }
    EXPECT_EQ(sender_.recentText(), last64);

    // With word breaks, only what follows the last one stays.
    sender_.AttachCallback(&callback_);
    // 200 + 9 + 60 makes 269 characters, past the limit again. The cut falls after the last space,
    // not after the comma.
    sender_.SendText(platform::Text(200, u'x') + u" one, two" + platform::Text(60, u'y'));
    EXPECT_EQ(sender_.recentText(), u"two" + platform::Text(60, u'y'));
}

TEST_F(KeySenderTest, WithoutCallbackNothingIsCalledButStatesFollow) {
    // This sender has neither callback nor control codes. Shift must still drop after one key, and
    // the letter must still be remembered.
    KeySender sender;
    sender.ToggleModifier(0x10);
    sender.SendKey(1, u"a", 0);
    EXPECT_EQ(sender.shiftState(), 0);
    EXPECT_EQ(sender.recentText(), u"a");
}

} // namespace
} // namespace quillet
