/*
 * Operates the numeric keypad through simulated taps, holds and strokes, and checks what reaches
 * the callback. SetUp creates the input panel, switches it to the keypad and clears the log, so
 * each case sees only its own keys. Time passes only as the device's loop is run, which makes the
 * repeat counts exact.
 */
#include "quillet/keyboard/NumpadPanel.h"

#include "SipTestDevice.h"

namespace quillet {
namespace {

// Indexes into the keypad's key table, not the digits themselves: the key labelled 7 has index 5.
constexpr int32_t kSeven = 5;
constexpr int32_t kFive = 19;
constexpr int32_t kSwitchToAlphabet = 25;

class NumpadPanelTest : public testing::SipTestDevice {
  protected:
    void SetUp() override {
        // A rate of 5 per second means a 200 ms period. Both values are set before the panel is
        // created.
        ModulePreferences().RepeatDelay = 400;
        ModulePreferences().RepeatRate = 5;
        ASSERT_TRUE(CreateSip());
        sip_.SwitchPanel(switch_code::Numpad);
        // The switch is finished by the message loop, so it has to run before the keypad is
        // expected to exist.
        device_.loop().RunUntilIdle();
        ASSERT_TRUE(sip_.numpad().Exists());
        callback_.Clear();
    }
};

TEST_F(NumpadPanelTest, DigitsAndCursorKeys) {
    for (int32_t key : {31, 32, 15, 44, 47, 48}) {
        Tap(NumpadKey(key));
    }
    EXPECT_EQ(callback_.typed, u"12.0 \r");
    callback_.Clear();
    Tap(NumpadKey(36));
    Tap(NumpadKey(35));
    Tap(NumpadKey(11));
    EXPECT_EQ(callback_.log, (std::vector<std::string>{
                                 "SendVirtualKey vk=0x25 flags=4",
                                 "SendVirtualKey vk=0x25 flags=6",
                                 "SendCharEvents vk=0x26 flags=0x10080 count=1 shift=0x10080 char=U+0026",
                                 "SendCharEvents vk=0x26 flags=0x10040 count=1 shift=0x10040 char=U+0026",
                                 "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
                                 "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
                             }));
}

TEST_F(NumpadPanelTest, AHeldKeyRepeatsAndTheReleaseSendsItOnceMore) {
    Down(NumpadKey(kSeven));
    // By 800 ms two sevens have come, so the end of the 400 ms delay sends none by itself. The
    // release adds the third.
    device_.loop().RunFor(400 + 200 * 2);
    EXPECT_EQ(callback_.typed, u"77");
    Up(NumpadKey(kSeven));
    EXPECT_EQ(callback_.typed, u"777");
    device_.loop().RunFor(1000);
    EXPECT_EQ(callback_.typed, u"777");
}

TEST_F(NumpadPanelTest, AHeldSwitchKeySwitchesFromTheTimer) {
    Down(NumpadKey(kSwitchToAlphabet));
    device_.loop().RunFor(400 + 200);
    EXPECT_TRUE(sip_.alphabet().Exists());
    EXPECT_FALSE(sip_.numpad().Exists());
    // The keypad is already gone when the pen lifts, so the release must neither send a key nor
    // leave one pressed.
    Up(NumpadKey(kSwitchToAlphabet));
    EXPECT_TRUE(callback_.log.empty());
    EXPECT_EQ(PressedKey(), kNoKey);
}

TEST_F(NumpadPanelTest, StrokesToTheRightDownAndLeftReplaceTheKey) {
    const platform::Point five = NumpadKey(kFive);
    // Key rectangles are relative to the panel, hence origin_ is added for the stroke's end point.
    const KeyRecord& key = numpad_layout::Table().keys()[kFive];
    // Key 5 is 19 x 21 pixels, so u = 2 and a stroke counts 6 pixels out.
    Stroke(five, {origin_.x + key.right + 5, five.y});
    EXPECT_EQ(callback_.typed, u"5");
    Stroke(five, {origin_.x + key.right + 6, five.y});
    EXPECT_EQ(callback_.typed, u"5 ");
    Stroke(five, {five.x, origin_.y + key.bottom + 6});
    EXPECT_EQ(callback_.typed, u"5 \r");
    // A stroke to the left is a backspace: it takes the "\r" off, leaving "5 ".
    Stroke(five, {origin_.x + key.left - 6, five.y});
    EXPECT_EQ(callback_.typed, u"5 ");
    Stroke(five, {five.x, origin_.y - 6});
    EXPECT_EQ(callback_.typed, u"5 5") << "an up stroke sends the key";
}

TEST_F(NumpadPanelTest, TheKeypadNeverExpandsAutotext) {
    const char16_t* text = u"btw";
    // Only the alphabet takes texts by message; the sender's flag decides.
    EXPECT_EQ(sip_.numpad().sender().autotext(), 0);
    EXPECT_EQ(windows().Send(sip_.numpad().Handle(), 0x09E0, reinterpret_cast<platform::WParam>(text), 0), 0);
    // The comma alone in typed also shows that the refused message left no text behind.
    Tap(NumpadKey(14));
    EXPECT_EQ(callback_.typed, u",");
}

} // namespace
} // namespace quillet
