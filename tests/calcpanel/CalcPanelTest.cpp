/*
 * Drives the whole calculator panel with pen taps on its keys and reads back the display, the key
 * pictures, the saved state and the log of what was sent to the host. A tap reaches the display
 * line through the panel, and Equal evaluates the expression and leaves the result both on the
 * display and in State(). The tests then take the panel away, by a switch to the alphabet or a
 * reload, and check what a newly made one restores. Number style, number format and angle unit are
 * followed along the same path.
 */
#include "quillet/calcpanel/CalcPanel.h"

#include "SipTestDevice.h"
#include "platform/Screen.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/host/FunctionHost.h"
#include "skin/SkinFile.h"

#include <initializer_list>

namespace quillet {
namespace {

using platform::Text;
using platform::ToUtf8;

// Keys of the calculator layout.
namespace k {
// These are positions in calc_layout::Table().keys(), not the key codes that CalcLine takes. A
// position can carry two functions: the keys from the mid-thirties on change their meaning with
// the function set, so a test has to tap FunctionSet before it uses Sine or Pi.
constexpr int32_t Seven = 1, Eight = 2, Nine = 3, Divide = 4, MemoryStore = 5, ClearAll = 6;
constexpr int32_t Four = 8, Five = 9, Six = 10, Times = 11, MemoryRecall = 12, Equal = 13, Alphabet = 14;
constexpr int32_t One = 15, Two = 16, Three = 17, Minus = 18, Zero = 21, Point = 23, Plus = 24, Answer = 25,
                  Send = 26, FunctionSet = 27, Open = 28, Close = 29, Cycle = 33;
// In the arithmetic set / the trigonometric set.
constexpr int32_t PowerOfTen = 36, Sine = 34, Pi = 39;
} // namespace k

class CalcPanelTest : public testing::SipTestDevice {
  protected:
    // The preferences are set before the input panel is created: 400 ms until a held key first
    // types, then 5 times a second, so every 200 ms. Key 55 of the alphabet opens the calculator.
    // The log is cleared last, so that it holds just what the test itself causes.
    void SetUp() override {
        ModulePreferences().RepeatDelay = 400;
        ModulePreferences().RepeatRate = 5;
        ASSERT_TRUE(CreateSip());
        TapAlphabet({55});
        ASSERT_TRUE(calc().Exists());
        callback_.Clear();
    }

    const CalcPanel& calc() { return sip_.functionHost().calc(); }
    const CalcLine& line() { return calc().display(); }
    platform::Point CalcKey(int32_t index) const { return Centre(calc_layout::Table().keys()[index]); }
    // Each key is a complete pen tap at the key's centre, so hit testing and the panel's own
    // handling take part, unlike a direct call of KeyCode.
    void Keys(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            Tap(CalcKey(key));
        }
    }
    // The display's lines, in screen coordinates.
    platform::Point ResultLine() const { return {origin_.x + (20 + 60) * scale_, origin_.y + 25 * scale_}; }
    // The display begins 20 pixels into the panel, and 60 lies well within it. Height 10 falls on
    // the upper line, the expression, and 25 on the lower one, the result; a tap there chooses
    // what Send will type.
    platform::Point ExpressionLine() const {
        return {origin_.x + (20 + 60) * scale_, origin_.y + 10 * scale_};
    }
};

TEST_F(CalcPanelTest, TheDisplayIsTheLedChildWithTheSkinsBorder) {
    const platform::WindowHandle display = line().Handle();
    EXPECT_EQ(windows().GetParent(display), calc().Handle());
    EXPECT_EQ(windows().GetWindowName(display), u"LED");
    EXPECT_EQ(windows().GetId(display), CalcPanel::kDisplayId);
    EXPECT_EQ(windows().GetPlacement(display), (platform::Rect{20, 0, 132, 33}));
    // The panel's own lines along the top and under the tip key.
    const platform::Color line = skin::SkinColour(u"Date_Time_border", u"blue");
    const platform::Bitmap& screen = device_.screen().bitmap();
    EXPECT_EQ(screen.GetPixel(origin_.x + 150, origin_.y), line);
    EXPECT_EQ(screen.GetPixel(origin_.x + 10, origin_.y + 79), line);
    EXPECT_NE(screen.GetPixel(origin_.x + 180, origin_.y), line) << "the top line ends at 167";
}

TEST_F(CalcPanelTest, EqualShowsTheAnswerAndTypingEmptiesIt) {
    Keys({k::Two, k::Plus, k::Three, k::Equal});
    EXPECT_EQ(line().resultText(), u"5");
    EXPECT_TRUE(line().equalMark());
    // Typing after Equal continues the old expression instead of starting a new one: 2+3 becomes
    // 2+34.
    Keys({k::Four});
    EXPECT_EQ(line().resultText(), u"");
    EXPECT_FALSE(line().equalMark());
    EXPECT_EQ(line().expression(), u"2+34");
    Keys({k::Equal, k::Close});
    EXPECT_EQ(line().resultText(), u"") << "edit keys empty the result too";
}

TEST_F(CalcPanelTest, TheTrigonometricSetAndTheCycleKey) {
    Keys({k::FunctionSet});
    EXPECT_EQ(calc().functionSet(), CalcPanel::kTrigonometrySet);
    EXPECT_EQ(calc().keys()[k::Sine].glyph.strip, calc_layout::kTrigonometryStrip);
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.frame, 11) << "degrees";
    Keys({k::Sine, k::Three, k::Zero, k::Close, k::Equal});
    EXPECT_EQ(line().expression(), u"sin(30)");
    EXPECT_EQ(line().resultText(), u"0,5");
    // In this set the cycle key changes the angle unit. The result on show stays as it is until
    // the next Equal, which works out the sine of 30 radians instead of 30 degrees.
    Keys({k::Cycle});
    EXPECT_EQ(calc().angleUnit(), 1);
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.frame, 12);
    EXPECT_EQ(State().Panels.Calc.AngleUnit, 1);
    EXPECT_EQ(line().resultText(), u"0,5") << "shown again, not computed again";
    Keys({k::Equal});
    EXPECT_EQ(line().resultText(), u"-0,988031624093");

    // Back in the arithmetic set the same key cycles the number format instead, and this does
    // rewrite the result at once, from the last answer and without another Equal.
    Keys({k::FunctionSet, k::Cycle});
    EXPECT_EQ(calc().keys()[k::Sine].glyph.strip, calc_layout::kArithmeticStrip);
    EXPECT_EQ(calc().displayFormat(), 1);
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.frame, 12);
    EXPECT_EQ(line().resultText(), u"-0,98803") << "the last answer in five decimals";
}

TEST_F(CalcPanelTest, AHeldDigitTypesAtEachTimerAndOnRelease) {
    Down(CalcKey(k::Seven));
    // Pressing alone types nothing: the first digit comes when the delay of 400 ms is over.
    device_.loop().RunFor(399);
    EXPECT_EQ(line().expression(), u"");
    device_.loop().RunFor(1);
    EXPECT_EQ(line().expression(), u"7");
    // The ticks at 600 and 800 ms fall into this stretch and make three digits; the release then
    // types a fourth.
    device_.loop().RunFor(400);
    EXPECT_EQ(line().expression(), u"777");
    Up(CalcKey(k::Seven));
    EXPECT_EQ(line().expression(), u"7777");
    device_.loop().RunFor(1000);
    EXPECT_EQ(line().expression(), u"7777");
    // The operators do not repeat.
    Down(CalcKey(k::Plus));
    device_.loop().RunFor(1000);
    Up(CalcKey(k::Plus));
    EXPECT_EQ(line().expression(), u"7777+");
}

TEST_F(CalcPanelTest, AHeldKeyRepeatingForMinutesStaysWhole) {
    Keys({k::One});
    Down(CalcKey(k::Six));
    device_.loop().RunFor(4 * 60 * 1000);
    Up(CalcKey(k::Six));
    // Ticks at 400, 600, ... 240000 ms, and the release.
    EXPECT_EQ(line().tokenCount(), 1 + (4 * 60 * 1000 - 400) / 200 + 1 + 1);
    Keys({k::Equal});
    EXPECT_EQ(line().resultText(), u"Overlength string");
    // Delete repeats as well. Five minutes give 1499 ticks and the release, 1500 deletes for 1201
    // tokens, so the last ones meet an empty line.
    Down(CalcKey(30)); // delete
    device_.loop().RunFor(5 * 60 * 1000);
    Up(CalcKey(30));
    EXPECT_EQ(line().tokenCount(), 0);
}

TEST_F(CalcPanelTest, AnsAfterAScientificAnswer) {
    Keys({k::Five, k::Times, k::PowerOfTen, k::Two, k::Zero, k::Equal});
    EXPECT_EQ(calc().displayFormat(), 2) << "switched to scientific";
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.frame, 13);
    EXPECT_EQ(State().Panels.Calc.DisplayFormat, 2) << "kept like a cycled format";
    const Text shown = line().resultText();
    // The first 15 characters are the twelve of the mantissa, then e, the sign and the first digit
    // of the exponent. Scientific results have a decimal point even where plain ones have a comma.
    EXPECT_EQ(shown.substr(0, 15), u"5.0000000000e+2");
    EXPECT_EQ(calc().previousAnswer(), shown);
    // Ans is read back from the text of the shown answer, exponent included: 5e20 divided by 5
    // gives 1e20.
    Keys({k::ClearAll, k::Answer, k::Divide, k::Five, k::Equal});
    EXPECT_EQ(line().resultText().substr(0, 15), u"1.0000000000e+2");
}

TEST_F(CalcPanelTest, AnsAndMemoryReadBothNumberStyles) {
    for (const char16_t* style : {u"European", u"US"}) {
        ModulePreferences().NumberStyle = style;
        // A new number style is taken up when the panel is made again, hence the way through the
        // alphabet and back.
        sip_.SwitchPanel(switch_code::Alphabet);
        TapAlphabet({55});
        Keys({k::ClearAll, k::One, k::Two, k::Three, k::Four, k::Point, k::Five, k::Equal});
        EXPECT_EQ(line().resultText(), Text(style) == u"US" ? u"1,234.5" : u"1.234,5");
        // Ans stays a marker in the expression, while the memory is typed out as a plain number.
        // Both have to be read as 1234.5 for the sum to be 2469, which the European style shows
        // with a grouping point as 2.469.
        Keys({k::MemoryStore, k::ClearAll, k::Answer, k::Plus, k::MemoryRecall, k::Equal});
        EXPECT_EQ(line().expression(), u"[ans]+1234.5");
        EXPECT_EQ(line().resultText(), Text(style) == u"US" ? u"2,469" : u"2.469") << ToUtf8(style);
    }
}

TEST_F(CalcPanelTest, AnsKeepsItsValueOverAChangeOfNumberStyle) {
    ModulePreferences().NumberStyle = u"European";
    sip_.SwitchPanel(switch_code::Alphabet);
    TapAlphabet({55});
    Keys({k::One, k::Divide, k::Two, k::Equal});
    EXPECT_EQ(line().resultText(), u"0,5");
    // Made again in the other style, the panel shows the kept result as it
    // was written.
    ModulePreferences().NumberStyle = u"US";
    sip_.SwitchPanel(switch_code::Alphabet);
    TapAlphabet({55});
    ASSERT_TRUE(calc().Exists());
    EXPECT_EQ(line().resultText(), u"0,5");
    // The kept result has to bring its own style along. Read as US, 0,5 would lose its comma and
    // count as 5, giving 10 here and 6 in the sum with the memory below.
    Keys({k::MemoryStore, k::ClearAll, k::Answer, k::Times, k::Two, k::Equal});
    EXPECT_EQ(line().resultText(), u"1") << "Ans is a half in either style";
    Keys({k::ClearAll, k::MemoryRecall, k::Plus, k::One, k::Equal});
    EXPECT_EQ(line().resultText(), u"1.5") << "so is the memory";
}

TEST_F(CalcPanelTest, AnsAndMemoryAreOneOperandWithASignOrAnExponent) {
    // 1 / Ans with Ans = 5e20 is 2e-21; 3 x Ans with Ans = -2 is -6; the
    // memory recalls -2 the same way.
    Keys({k::Zero, k::Minus, k::Two, k::Equal, k::MemoryStore});
    EXPECT_EQ(line().resultText(), u"-2");
    Keys({k::ClearAll, k::Three, k::Times, k::Answer, k::Equal});
    EXPECT_EQ(line().resultText(), u"-6");
    Keys({k::ClearAll, k::Three, k::Times, k::MemoryRecall, k::Equal});
    EXPECT_EQ(line().resultText(), u"-6");
    // If the number were put in without parentheses, 1/5*10^20 would come out as 2e+19 instead of
    // 2e-21.
    Keys({k::ClearAll, k::Five, k::Times, k::PowerOfTen, k::Two, k::Zero, k::Equal});
    Keys({k::ClearAll, k::One, k::Divide, k::Answer, k::Equal});
    EXPECT_EQ(line().resultText().substr(0, 15), u"2.0000000000e-2");
}

TEST_F(CalcPanelTest, SendOfAnErrorMessageTypesNothing) {
    // Three ways to a message instead of a number: nothing to evaluate, a division by zero and a
    // lone closing parenthesis. The result line is chosen each time, so it is the message that
    // Send is asked to type.
    for (std::initializer_list<int32_t> keys :
         {std::initializer_list<int32_t>{k::Equal},
          std::initializer_list<int32_t>{k::One, k::Divide, k::Zero, k::Equal},
          std::initializer_list<int32_t>{k::Close, k::Equal}}) {
        Keys({k::ClearAll});
        Keys(keys);
        ASSERT_FALSE(line().resultText().empty());
        Tap(ResultLine());
        callback_.Clear();
        Keys({k::Send});
        EXPECT_TRUE(callback_.log.empty()) << ToUtf8(line().resultText());
    }
    // Kept over a reload: the restored message is still no answer.
    windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
    device_.loop().RunUntilIdle();
    ASSERT_TRUE(calc().Exists());
    Tap(ResultLine());
    callback_.Clear();
    Keys({k::Send});
    EXPECT_TRUE(callback_.log.empty());
    // The counter-check: with a real answer the same taps do send, so the silence before comes
    // from the message and not from the choice of line.
    Keys({k::ClearAll, k::Six, k::Equal});
    Tap(ResultLine());
    Keys({k::Send});
    EXPECT_EQ(callback_.log, std::vector<std::string>{"SendString \"=6\""});
}

TEST_F(CalcPanelTest, AReloadWhileAnotherPanelIsShownKeepsTheCalculator) {
    Keys({k::FunctionSet, k::Cycle, k::Open, k::One, k::Plus, k::Two, k::Close, k::Equal});
    EXPECT_EQ(calc().angleUnit(), 1);
    // With the tip panel on show, the reload brings back that panel alone. The calculator's
    // contents have to wait in the state until SetMode makes it again.
    sip_.functionHost().SetMode(panel_mode::Tip);
    windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
    device_.loop().RunUntilIdle();
    ASSERT_TRUE(sip_.functionHost().tip().Exists());
    EXPECT_FALSE(calc().Exists());
    sip_.functionHost().SetMode(panel_mode::Calculator);
    ASSERT_TRUE(calc().Exists());
    EXPECT_EQ(line().expression(), u"(1+2)");
    EXPECT_EQ(line().resultText(), u"3");
    EXPECT_EQ(calc().angleUnit(), 1);
    // The date panel, which the host did not have at the reload, starts
    // afresh when it is first shown.
    State().Panels.Date.ActiveRow = panel_row::To;
    sip_.functionHost().SetMode(panel_mode::Date);
    EXPECT_EQ(sip_.functionHost().date().activeRow(), panel_row::From);
}

TEST_F(CalcPanelTest, TheStateKeepsEachResultButClearAllLeavesIt) {
    Keys({k::Two, k::Plus, k::Three, k::Equal});
    EXPECT_EQ(State().Panels.Calc.ResultText, u"5");
    EXPECT_TRUE(State().Panels.Calc.ResultIsAnswer);
    EXPECT_EQ(State().Panels.Calc.ResultStyle, u"European");
    // Clearing changes the display but not the saved copy, so the two differ until the next Equal
    // writes its own outcome, here a message, over the old 5.
    Keys({k::ClearAll});
    EXPECT_TRUE(line().resultText().empty());
    EXPECT_EQ(State().Panels.Calc.ResultText, u"5") << "clear all leaves the result copy";
    Keys({k::Equal});
    EXPECT_EQ(State().Panels.Calc.ResultText, u"Empty string");
    EXPECT_FALSE(State().Panels.Calc.ResultIsAnswer);
}

TEST_F(CalcPanelTest, ClearAllKeepsThePreviousAnswerAndTheMemory) {
    Keys({k::Two, k::Plus, k::Three, k::Equal, k::MemoryStore, k::ClearAll});
    EXPECT_EQ(line().expression(), u"");
    EXPECT_EQ(line().resultText(), u"");
    Keys({k::Answer, k::Equal});
    EXPECT_EQ(line().resultText(), u"5");
    Keys({k::ClearAll, k::MemoryRecall});
    EXPECT_EQ(line().expression(), u"5");
    Keys({k::ClearAll, k::Equal});
    EXPECT_EQ(line().resultText(), u"Empty string");
}

TEST_F(CalcPanelTest, AnErrorMessageRecalledFromMemoryIsASyntaxError) {
    Keys({k::One, k::Divide, k::Zero, k::Equal});
    EXPECT_EQ(line().resultText(), u"Division error");
    // The memory takes whatever the result line shows, messages too. Recall types the words into
    // the expression, where the engine cannot read them.
    Keys({k::MemoryStore, k::ClearAll, k::MemoryRecall});
    EXPECT_EQ(line().expression(), u"Division error");
    Keys({k::Equal});
    EXPECT_EQ(line().resultText(), u"Syntax error");
    EXPECT_EQ(calc().previousAnswer(), u"0") << "errors leave the previous answer";
}

TEST_F(CalcPanelTest, SendTypesTheAnswerOrTheExpression) {
    Keys({k::Six, k::Times, k::Seven, k::Equal});
    Tap(ResultLine());
    Keys({k::Send});
    EXPECT_EQ(callback_.log, std::vector<std::string>{"SendString \"=42\""});
    callback_.Clear();
    // Each line is sent in a form of its own: the result with an equals sign before it, the
    // expression with * in place of the times sign on the display.
    Tap(ExpressionLine());
    Keys({k::Send});
    EXPECT_EQ(callback_.log, std::vector<std::string>{"SendString \"6*7\""});
    callback_.Clear();
    Keys({k::ClearAll, k::Send});
    EXPECT_TRUE(callback_.log.empty()) << "an empty expression sends nothing";
}

TEST_F(CalcPanelTest, StrokesSendThroughTheHostAndTypeNothing) {
    const platform::Point five = CalcKey(k::Five);
    const KeyRecord& key = calc_layout::Table().keys()[k::Five];
    // The key is 19 x 21 pixels: u = 2, so a stroke counts 6 pixels out.
    Stroke(five, {origin_.x + key.right + 6, five.y});
    Stroke(five, {five.x, origin_.y + key.bottom + 6});
    Stroke(five, {origin_.x + key.left - 6, five.y});
    EXPECT_EQ(line().expression(), u"");
    // Each stroke gives two events for one key: a space for right, a carriage return for down and
    // a backspace for left. The digit under the pen is not typed.
    EXPECT_EQ(callback_.log, (std::vector<std::string>{
                                 "SendCharEvents vk=0x20 flags=0x0 count=1 shift=0x80 char=U+0020",
                                 "SendCharEvents vk=0x20 flags=0x40 count=1 shift=0x10000 char=U+0020",
                                 "SendCharEvents vk=0x0D flags=0x0 count=1 shift=0x80 char=U+000D",
                                 "SendCharEvents vk=0x0D flags=0x40 count=1 shift=0x10000 char=U+000D",
                                 "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
                                 "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
                             }));
    // One pixel less than the threshold counts as a tap on the key where the pen went down. So
    // does a stroke upwards, however long.
    Stroke(five, {origin_.x + key.right + 5, five.y});
    Stroke(five, {five.x, origin_.y - 8});
    EXPECT_EQ(line().expression(), u"55") << "too short, and upwards: the key itself";
}

TEST_F(CalcPanelTest, OverlongExpressionsAreRefused) {
    Keys({k::FunctionSet});
    // The line shows just 64 characters, but for the engine each pi is written out as a number of
    // 33, which makes 1056 even before the multiplication signs between them.
    for (int32_t i = 0; i < 32; ++i) {
        Keys({k::Pi});
    }
    Keys({k::Equal});
    EXPECT_EQ(line().resultText(), u"Overlength string");
}

TEST_F(CalcPanelTest, TheStateIsKeptAcrossTheAlphabetAndASettingsReload) {
    // The first Cycle falls in the arithmetic set and picks five decimals; the second comes after
    // FunctionSet and changes the angle unit. Both settings therefore differ from their starting
    // values when the panel goes away.
    Keys({k::Cycle, k::Open, k::One, k::Plus, k::Two, k::Close, k::Equal, k::FunctionSet, k::Cycle});
    EXPECT_EQ(line().resultText(), u"3,00000");
    Keys({k::Alphabet});
    EXPECT_TRUE(sip_.alphabet().Exists());
    EXPECT_FALSE(calc().Exists());
    TapAlphabet({55});
    ASSERT_TRUE(calc().Exists());
    EXPECT_EQ(line().expression(), u"(1+2)");
    EXPECT_EQ(line().tokenLengths(), u"11111");
    EXPECT_EQ(line().caret(), 5);
    EXPECT_EQ(line().resultText(), u"3,00000");
    EXPECT_EQ(calc().displayFormat(), 1);
    EXPECT_EQ(calc().angleUnit(), 1);
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.frame, 12);
    EXPECT_EQ(calc().keys()[k::Cycle].glyph.strip, calc_layout::kTrigonometryStrip) << "the set stays";

    windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
    device_.loop().RunUntilIdle();
    ASSERT_TRUE(calc().Exists());
    EXPECT_EQ(line().expression(), u"(1+2)");
    EXPECT_EQ(line().resultText(), u"3,00000");
    // The digit lands behind the parenthesis, so the caret was restored along with the text and
    // typing goes on from there.
    Keys({k::Seven});
    EXPECT_EQ(line().expression(), u"(1+2)7");
}

} // namespace
} // namespace quillet
