/*
 * Checks the calculator's display line first as a bare object and then as a painted child window.
 * Key codes go through KeyCode, which edits an expression kept as text beside a string of token
 * lengths; the caret counts tokens, not characters. The bare tests compare the texts an edit
 * leaves, including the form meant for the engine. The window tests run the event loop after
 * typing and then look at the visible token range, the pixels and the effect of pen taps.
 */
#include "quillet/calcpanel/CalcLine.h"

#include "SipTestDevice.h"
#include "platform/Screen.h"

#include <initializer_list>

namespace quillet {
namespace {

namespace code = calc_code;
using platform::Rgb;
using platform::Text;
using platform::ToUtf8;

void Keys(CalcLine& line, std::initializer_list<int32_t> codes) {
    for (int32_t c : codes) {
        line.KeyCode(c);
    }
}

// The digit codes run consecutively from Digit0, so the argument has to stay within 0 to 9; a
// larger one would give some other key's code.
int32_t Digit(int32_t digit) {
    return code::Digit0 + digit;
}

// The editor alone, without a window.
class CalcLineEditing : public ::testing::Test {
  protected:
    void SetUp() override { ResetModuleState(); }
    CalcLine line_;
};

// sin( is one token of four characters, so the lengths read 4111 and the caret behind seven
// characters stands at 4. At the end of the line Delete takes the token before the caret.
TEST_F(CalcLineEditing, FunctionTokensAreInsertedAndDeletedWhole) {
    Keys(line_, {code::Sine, Digit(3), Digit(0), code::CloseParenthesis});
    EXPECT_EQ(line_.expression(), u"sin(30)");
    EXPECT_EQ(line_.tokenLengths(), u"4111");
    EXPECT_EQ(line_.caret(), 4);
    line_.KeyCode(code::Delete);
    EXPECT_EQ(line_.expression(), u"sin(30");
    line_.KeyCode(code::Delete);
    EXPECT_EQ(line_.expression(), u"sin(3");
    EXPECT_EQ(line_.tokenLengths(), u"41");

    Keys(line_, {Digit(0), code::CloseParenthesis});
    Keys(line_, {code::CaretLeft, code::CaretLeft, code::CaretLeft, code::CaretLeft, code::CaretLeft});
    EXPECT_EQ(line_.caret(), 0);
    // With nothing on its left, Delete takes the token on the right instead, all four characters
    // of sin( at once, and the caret stays at 0.
    line_.KeyCode(code::Delete);
    EXPECT_EQ(line_.expression(), u"30)");
    EXPECT_EQ(line_.tokenLengths(), u"111");
    EXPECT_EQ(line_.caret(), 0);
}

TEST_F(CalcLineEditing, TheCaretInsertsBetweenTokensAndStopsAtBothEnds) {
    // Traced by caret: 1 and 2 bring it to 2, left to 1, the plus goes in there and moves it to 2,
    // right to 3. The second right has no effect at the end, so the times sign lands last and
    // leaves the caret at 4.
    Keys(line_,
         {Digit(1), Digit(2), code::CaretLeft, code::Plus, code::CaretRight, code::CaretRight, code::Times});
    EXPECT_EQ(line_.expression(), u"1+2\u00D7");
    EXPECT_EQ(line_.caret(), 4);
    Keys(line_, {code::CaretLeft, code::CaretLeft, code::CaretLeft, code::CaretLeft, code::CaretLeft});
    EXPECT_EQ(line_.caret(), 0);
    line_.KeyCode(code::Answer);
    EXPECT_EQ(line_.expression(), u"[ans]1+2\u00D7");
    EXPECT_EQ(line_.tokenLengths(), u"51111");
}

TEST_F(CalcLineEditing, EveryInsertingCodeTypesItsTokens) {
    // Negative opens a parenthesis and types an ASCII hyphen, while Minus types U+2212. The
    // function codes are offsets from Sine, each function followed directly by its inverse.
    const std::pair<int32_t, const char16_t*> cases[] = {
        {code::OpenParenthesis, u"("}, {code::Negative, u"(-"},    {code::Point, u"."},
        {code::Divide, u"\u00F7"},     {code::Minus, u"\u2212"},   {code::Reciprocal, u"1\u00F7"},
        {code::Log, u"log("},          {code::PowerOfTen, u"10^"}, {code::NaturalLog, u"ln("},
        {code::PowerOfE, u"e^"},       {code::Square, u"^2"},      {code::SquareRoot, u"2\u221A("},
        {code::Power, u"^"},           {code::Root, u"\u221A("},   {code::Factorial, u"!"},
        {code::Percent, u"%"},         {code::Sine + 1, u"asin("}, {code::Sine + 2, u"cos("},
        {code::Sine + 3, u"acos("},    {code::Sine + 4, u"tan("},  {code::Sine + 5, u"atan("},
        {code::Sine + 6, u"csc("},     {code::Sine + 7, u"acsc("}, {code::Sine + 8, u"sec("},
        {code::Sine + 9, u"asec("},    {code::Pi, u"pi"},          {Digit(9), u"9"},
    };
    for (const auto& [c, text] : cases) {
        line_.Initialise();
        line_.KeyCode(c);
        EXPECT_EQ(ToUtf8(line_.expression()), ToUtf8(text)) << "code " << c;
    }
    line_.Initialise();
    // No reset is needed between these codes: if one of them typed something, the expression would
    // still hold it at the check below.
    for (int32_t unknown : {-1, 0, 11, 15, 16, 61, 1000}) {
        line_.KeyCode(unknown);
    }
    EXPECT_TRUE(line_.expression().empty());
}

TEST_F(CalcLineEditing, RootKeysGiveRootCalls) {
    // SquareRoot types two tokens, the index 2 and the root sign with its parenthesis, hence the
    // lengths 1211. Root types the second alone and takes the number already standing before it as
    // the index, so 3, Root, 8 becomes RT(3,8).
    Keys(line_, {code::SquareRoot, Digit(9), code::CloseParenthesis});
    EXPECT_EQ(line_.expression(), u"2\u221A(9)");
    EXPECT_EQ(line_.tokenLengths(), u"1211");
    EXPECT_EQ(line_.EngineText(), u"RT(2,9)");
    line_.Initialise();
    Keys(line_, {Digit(3), code::Root, Digit(8), code::CloseParenthesis});
    EXPECT_EQ(line_.EngineText(), u"RT(3,8)");
}

TEST_F(CalcLineEditing, TheEqualMarkLastsUntilTheNextCode) {
    line_.KeyCode(code::Equal);
    EXPECT_TRUE(line_.equalMark());
    line_.KeyCode(code::None);
    EXPECT_FALSE(line_.equalMark());
}

TEST_F(CalcLineEditing, MemoryRoundTripOfAScientificAnswer) {
    // The store keeps its own copy of the result, so it outlives ClearAll, which empties both
    // lines. Recall types it back as eleven tokens of one character, with exp standing for the
    // power of ten until EngineText writes it as *10^.
    line_.SetResult(u"1.5e+010");
    line_.KeyCode(code::MemoryStore);
    line_.KeyCode(code::ClearAll);
    EXPECT_TRUE(line_.expression().empty());
    EXPECT_TRUE(line_.resultText().empty());
    line_.KeyCode(code::MemoryRecall);
    EXPECT_EQ(line_.expression(), u"(1.5exp010)");
    EXPECT_EQ(line_.tokenLengths(), Text(11, u'1'));
    EXPECT_EQ(line_.EngineText(), u"(1.5*10^010)");
    line_.KeyCode(code::MemoryClear);
    line_.KeyCode(code::MemoryRecall);
    EXPECT_EQ(line_.expression(), u"(1.5exp010)") << "an empty memory recalls nothing";
}

TEST_F(CalcLineEditing, MemoryRecallGivesThePlainNumberInBothStyles) {
    for (const auto& [style, shown] : {std::pair{u"European", u"-1.234,5"}, std::pair{u"US", u"-1,234.5"}}) {
        line_.Initialise();
        // The style goes in before SetAnswer, so that the answer is read by it. European -1.234,5
        // drops its grouping point and turns the comma into a point; US -1,234.5 just drops the
        // comma. The line then shows U+2212, the engine gets an ASCII minus.
        line_.SetNumberStyle(style);
        line_.SetAnswer(shown);
        Keys(line_, {code::MemoryStore, code::MemoryRecall});
        EXPECT_EQ(line_.expression(), u"(\u22121234.5)") << ToUtf8(style);
        EXPECT_EQ(line_.EngineText(), u"(-1234.5)");
    }
}

TEST_F(CalcLineEditing, TheMemoryIsReadInTheStyleItWasStoredIn) {
    // 0,5 stored in the European style and recalled after a change to US
    // is still a half, not 5.
    line_.SetNumberStyle(u"European");
    line_.SetAnswer(u"1.000,5");
    line_.KeyCode(code::MemoryStore);
    // From here the result and the memory carry different styles. Read as US, the stored 1.000,5
    // would lose its comma and come back as 1.0005.
    line_.SetNumberStyle(u"US");
    line_.SetAnswer(u"2");
    line_.KeyCode(code::MemoryRecall);
    EXPECT_EQ(line_.expression(), u"1000.5");
    EXPECT_EQ(line_.resultStyle(), u"US");
    EXPECT_TRUE(line_.resultIsAnswer());
    line_.SetResult(u"Syntax error");
    EXPECT_FALSE(line_.resultIsAnswer());
}

// Nothing the keys can do overruns or breaks the token bookkeeping.
TEST_F(CalcLineEditing, AThousandTokensAndDeletingPastTheStart) {
    line_.KeyCode(code::Delete);
    line_.KeyCode(code::CaretLeft);
    line_.KeyCode(code::CaretRight);
    EXPECT_EQ(line_.caret(), 0);
    for (int32_t i = 0; i < 1000; ++i) {
        // Every third token is the five-character asin(, 334 of them beside 666 digits, so the
        // thousand tokens hold 2336 characters.
        line_.KeyCode(i % 3 == 0 ? code::Sine + 1 : Digit(i % 10));
    }
    EXPECT_EQ(line_.tokenCount(), 1000);
    // The caret moves to the middle, so the deletes have to clear the tokens on both sides of it;
    // the last 200 find an empty line.
    for (int32_t i = 0; i < 500; ++i) {
        line_.KeyCode(code::CaretLeft);
    }
    for (int32_t i = 0; i < 1200; ++i) {
        line_.KeyCode(code::Delete);
    }
    EXPECT_EQ(line_.tokenCount(), 0);
    EXPECT_TRUE(line_.expression().empty());
    EXPECT_EQ(line_.caret(), 0);
    line_.SetResult(u"Sumation(Product) step error");
    Keys(line_, {code::MemoryStore, code::MemoryRecall});
    EXPECT_EQ(line_.tokenCount(), 28);
}

// The display in a window of its own, painted through the event loop.
class CalcLineWindow : public testing::SipTestDevice {
  protected:
    // The display is a child of the panel window, 112 by 33 pixels at x = 20. The loop runs until
    // idle so that it is painted before a test reads pixels.
    void SetUp() override {
        ASSERT_TRUE(CreateSip());
        line_.Initialise();
        ASSERT_TRUE(line_.Create(u"LED", platform::style::Child | platform::style::Visible, {20, 0, 132, 33},
                                 panel_.Handle(), 1234));
        device_.loop().RunUntilIdle();
    }
    void TearDown() override { line_.Destroy(); }

    void Type(std::initializer_list<int32_t> codes) {
        Keys(line_, codes);
        device_.loop().RunUntilIdle();
    }
    // A point of the display in screen coordinates.
    platform::Point At(int32_t x, int32_t y) const { return {origin_.x + 20 + x, origin_.y + y}; }
    platform::Color Pixel(int32_t x, int32_t y) {
        return device_.screen().bitmap().GetPixel(At(x, y).x, At(x, y).y);
    }
    // Whether any pixel of the rectangle (display coordinates) matches.
    template <typename Test> bool Any(platform::Rect rect, Test test) {
        // Right and bottom are exclusive: {3, 2, 30, 3} is a single row of 27 pixels.
        for (int32_t y = rect.top; y < rect.bottom; ++y) {
            for (int32_t x = rect.left; x < rect.right; ++x) {
                if (test(Pixel(x, y))) {
                    return true;
                }
            }
        }
        return false;
    }

    CalcLine line_;
};

// Accepts a range of shades. The violet of the caret's frame, 128, 0, 255, fails on both red and
// blue, so the frame cannot pass for a pink digit.
bool IsPink(platform::Color c) {
    return platform::RedOf(c) > 200 && platform::GreenOf(c) < 120 && platform::BlueOf(c) > 100 &&
           platform::BlueOf(c) < 190;
}
bool IsBlack(platform::Color c) {
    return platform::RedOf(c) < 60 && platform::GreenOf(c) < 60 && platform::BlueOf(c) < 60;
}

TEST_F(CalcLineWindow, ALongExpressionScrollsWithTheCaret) {
    for (int32_t i = 0; i < 40; ++i) {
        Type({Digit(i % 10)});
        ASSERT_EQ(line_.lastVisible(), line_.tokenCount() - 1) << "after token " << i;
        ASSERT_LE(line_.firstVisible(), line_.lastVisible());
    }
    EXPECT_GT(line_.firstVisible(), 10) << "the start has scrolled out";
    for (int32_t i = 0; i < 40; ++i) {
        Type({code::CaretLeft});
        ASSERT_GE(line_.caret(), line_.firstVisible());
        ASSERT_LE(line_.caret(), line_.lastVisible());
    }
    EXPECT_EQ(line_.firstVisible(), 0);
    for (int32_t i = 0; i < 40; ++i) {
        Type({code::CaretRight});
        ASSERT_GE(line_.caret(), line_.firstVisible());
        // The caret has one position more than there are tokens: at 40 it stands behind token 39
        // and may exceed lastVisible.
        ASSERT_TRUE(line_.caret() <= line_.lastVisible() || line_.caret() == line_.tokenCount());
    }
    // Wide tokens inserted in the middle keep the caret in view as well.
    for (int32_t i = 0; i < 20; ++i) {
        Type({code::CaretLeft});
    }
    for (int32_t i = 0; i < 10; ++i) {
        Type({code::Sine + 1});
        ASSERT_GE(line_.caret(), line_.firstVisible());
        ASSERT_LE(line_.caret(), line_.lastVisible());
    }
    for (int32_t i = 0; i < 60; ++i) {
        Type({code::Delete});
        // The 60 deletes outnumber the 50 tokens. Once the line is empty the bound is -1, so
        // lastVisible may not stay at 0.
        ASSERT_LE(line_.lastVisible(), line_.tokenCount() - 1);
    }
}

TEST_F(CalcLineWindow, ThePenPicksATokenOrTheResultLine) {
    Type({Digit(1), code::Plus, Digit(2)});
    line_.SetResult(u"3");
    device_.loop().RunUntilIdle();
    // The first token starts at x = 3.
    Tap(At(4, 10));
    EXPECT_EQ(line_.caret(), 0);
    EXPECT_EQ(line_.selectedLine(), CalcLine::ExpressionLine);
    Tap(At(100, 10));
    EXPECT_EQ(line_.caret(), 3) << "right of the last token: the end";
    Tap(At(60, 25));
    EXPECT_EQ(line_.selectedLine(), CalcLine::ResultLine);
    // The chosen line is painted on the lighter grey, 240, and the other on 210.
    EXPECT_EQ(Pixel(60, 20), Rgb(240, 240, 240));
    EXPECT_EQ(Pixel(60, 10), Rgb(210, 210, 210));
    Tap(At(111, 32));
    EXPECT_EQ(line_.selectedLine(), CalcLine::ResultLine) << "outside both lines nothing changes";
}

TEST_F(CalcLineWindow, TheRootIndexIsPinkAndTheCaretFramed) {
    Type({code::SquareRoot, Digit(9), code::CloseParenthesis});
    // The cell of the first token. A digit 2 stands there both times, so the colour tells its role
    // as a root index from a plain number.
    const platform::Rect index{3, 2, 3 + 8, 18};
    EXPECT_TRUE(Any(index, IsPink)) << "the index 2";
    EXPECT_FALSE(Any(index, IsBlack));
    Type({code::ClearAll, Digit(2)});
    EXPECT_TRUE(Any(index, IsBlack)) << "a plain 2";
    EXPECT_FALSE(Any(index, IsPink));
    // The caret's cell after the last token, in violet.
    EXPECT_TRUE(Any({3, 2, 30, 3}, [](platform::Color c) { return c == Rgb(128, 0, 255); }));
}

TEST_F(CalcLineWindow, TheContentsGoToTheRecordAndComeBack) {
    Type({Digit(4), code::Times, Digit(2)});
    line_.SetAnswer(u"8");
    Type({code::CaretLeft});
    // The contents outlive the window, so they can still be stored after Destroy.
    line_.Destroy();
    CalcState saved;
    line_.StoreExpression(saved);
    EXPECT_EQ(saved.Expression, u"4\u00D72");
    EXPECT_EQ(saved.TokenLengths, u"111");
    EXPECT_EQ(saved.Caret, 2);
    EXPECT_TRUE(saved.ResultText.empty()) << "the result is the panel's to keep";
    saved.ResultText = u"8";
    saved.ResultIsAnswer = true;
    saved.ResultStyle = u"US";

    line_.Initialise();
    // Restore stands between Initialise and Create: Initialise would empty what had been restored,
    // and the new window has to open with it.
    line_.Restore(saved);
    ASSERT_TRUE(line_.Create(u"LED", platform::style::Child | platform::style::Visible, {20, 0, 132, 33},
                             panel_.Handle(), 1234));
    EXPECT_EQ(line_.expression(), u"4\u00D72");
    EXPECT_EQ(line_.caret(), 2);
    EXPECT_EQ(line_.resultText(), u"8");
    EXPECT_TRUE(line_.resultIsAnswer());
    EXPECT_EQ(line_.resultStyle(), u"US");
    line_.Destroy();

    // Saved lengths that do not fit the expression are not taken.
    saved.TokenLengths = u"19";
    // Lengths 1 and 9 add up to 10, but the expression has three characters. The expression is
    // dropped as a whole, and the saved caret of 2 with it, since a caret counted in tokens has no
    // meaning without them.
    line_.Initialise();
    line_.Restore(saved);
    ASSERT_TRUE(line_.Create(u"LED", platform::style::Child | platform::style::Visible, {20, 0, 132, 33},
                             panel_.Handle(), 1234));
    EXPECT_TRUE(line_.expression().empty());
    EXPECT_EQ(line_.caret(), 0);
    line_.Destroy();

    line_.Initialise();
    ASSERT_TRUE(line_.Create(u"LED", platform::style::Child | platform::style::Visible, {20, 0, 132, 33},
                             panel_.Handle(), 1234));
    EXPECT_TRUE(line_.expression().empty()) << "a fresh window starts empty";
}

} // namespace
} // namespace quillet
