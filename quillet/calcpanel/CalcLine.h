// The calculator's two-line display: an expression line that the keys fill
// token by token, with a caret that moves by whole tokens, and a result
// line below it, right-aligned, with an "=" mark in front after the equal
// key. The expression is kept in display form (see EngineText) by a
// TokenEditor; this window turns key codes into its edits and draws it.
//
// Only the tokens that fit the line are drawn: the first and last visible
// token follow the caret, measured with the widths of their characters. The
// pen picks a token for the caret or selects the result line, whose text
// the send key then sends.
//
// The display owns the memory register. The result line and the memory
// keep the number style their text was written in, so that a number shown
// before a change of style is still read as it was written; the result
// line also knows whether it holds an answer or a message. The panel
// empties every text each time it makes the window, and keeps the display's
// contents in CalcState through Store and Restore.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "quillet/calcpanel/CalcState.h"
#include "quillet/calcpanel/TokenEditor.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace quillet {

// The codes the calculator's keys hand to the display.
namespace calc_code {
constexpr int32_t None = -1;
constexpr int32_t OpenParenthesis = 9;
constexpr int32_t CloseParenthesis = 10;
constexpr int32_t Delete = 12;
constexpr int32_t CaretLeft = 13;
constexpr int32_t CaretRight = 14;
constexpr int32_t Digit0 = 17; // to Digit0 + 9 for "9"
constexpr int32_t Negative = 27;
constexpr int32_t Point = 28;
constexpr int32_t Times = 29;
constexpr int32_t Divide = 30;
constexpr int32_t Minus = 31;
constexpr int32_t Plus = 32;
constexpr int32_t MemoryStore = 33;
constexpr int32_t MemoryRecall = 34;
constexpr int32_t MemoryClear = 35;
constexpr int32_t Equal = 36;
constexpr int32_t Answer = 37;
constexpr int32_t ClearAll = 38;
constexpr int32_t Reciprocal = 39;
constexpr int32_t Log = 40;
constexpr int32_t PowerOfTen = 41;
constexpr int32_t NaturalLog = 42;
constexpr int32_t PowerOfE = 43;
constexpr int32_t Square = 44;
constexpr int32_t SquareRoot = 45;
constexpr int32_t Power = 46;
constexpr int32_t Root = 47;
constexpr int32_t Factorial = 48;
constexpr int32_t Percent = 49;
constexpr int32_t Sine = 50; // 50 to 59: sin asin cos acos tan atan csc acsc sec asec
constexpr int32_t Pi = 60;
} // namespace calc_code

class CalcLine : public platform::Window {
  public:
    CalcLine(const CalcLine&) = delete;
    CalcLine& operator=(const CalcLine&) = delete;
    // Lines are selected by the pen.
    enum Line : int32_t { ExpressionLine = 0, ResultLine = 1 };

    CalcLine();
    ~CalcLine() override;

    // Every text empty, no tokens, the expression line selected.
    void Initialise();
    void SetBorderColor(platform::Color color) { border_ = color; }

    // Clears the "=" mark, acts on the code and repaints; unknown codes
    // only repaint.
    void KeyCode(int32_t code);
    // The number style of the answers shown from now on.
    void SetNumberStyle(platform::TextView style) { numberStyle_ = platform::Text(style); }
    // The result line becomes `text`: a message, or with SetAnswer an answer
    // written in the number style.
    void SetResult(platform::TextView text);
    void SetAnswer(platform::TextView text);

    // Expression, token lengths and caret into the record; Restore takes
    // them and the result back before the window is made (only lengths that
    // are digits 1 to 9 adding up to the expression's length, else no
    // expression), with the caret's token the last one shown.
    void StoreExpression(CalcState& saved) const;
    void Restore(const CalcState& saved);

    // The expression as the engine reads it, also kept as the engine text.
    const platform::Text& EngineText();

    bool equalMark() const { return equalMark_; }
    const platform::Text& resultText() const { return result_; }
    bool resultIsAnswer() const { return resultIsAnswer_; }
    const platform::Text& resultStyle() const { return resultStyle_; }
    const platform::Text& expression() const { return tokens_.expression(); }
    const platform::Text& tokenLengths() const { return tokens_.tokenLengths(); }
    const platform::Text& memoryText() const { return memory_; }
    int32_t tokenCount() const { return tokens_.tokenCount(); }
    int32_t caret() const { return tokens_.caret(); }
    int32_t firstVisible() const { return tokens_.firstVisible(); }
    int32_t lastVisible() const { return tokens_.lastVisible(); }
    int32_t selectedLine() const { return selectedLine_; }

  protected:
    bool OnCreate() override;
    void OnDestroy() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext& context) override;
    void OnPenUp(platform::Point point) override;

  private:
    // The whole display into a context the size of the client area.
    void Draw(platform::DrawingContext& context);
    void ClearAll();
    void RecallMemory();
    void ShowResult(platform::TextView text, bool answer);
    // The width of a character in the expression font; needs it selected.
    int32_t WidthOf(platform::DrawingContext& context, char16_t c);
    void DrawExpression(platform::DrawingContext& context);
    platform::Rect Scaled(int32_t left, int32_t top, int32_t right, int32_t bottom) const;

    bool equalMark_ = false;
    platform::Text result_;
    TokenEditor tokens_;
    platform::Text engineText_;
    platform::Text memory_;
    platform::Text numberStyle_ = u"European";
    platform::Text resultStyle_;
    platform::Text memoryStyle_;
    bool resultIsAnswer_ = false;
    platform::Color border_;
    int32_t selectedLine_ = ExpressionLine;

    std::shared_ptr<const platform::Font> markFont_;
    std::shared_ptr<const platform::Font> textFont_;
    // Character widths of the text font, measured once per window (0 means
    // not yet measured; a measured width of 0 is kept as 0x8000).
    std::array<uint16_t, 0x100> latinWidths_{};
    std::vector<std::pair<char16_t, int32_t>> otherWidths_;
};

} // namespace quillet
