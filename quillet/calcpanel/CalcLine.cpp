/*
 * Turns key codes into edits of a token list and paints the outcome as a small two-line display.
 * KeyCode changes the tokens, the memory or the equal mark and asks for a repaint; evaluation is
 * left to the caller, who reads EngineText and hands the outcome back through SetAnswer or
 * SetResult. Painting runs from OnPaint through Draw to DrawExpression, and Draw has to measure
 * the tokens and choose the visible ones before DrawExpression uses them. Draw and OnPenUp build
 * their boxes from the same numbers, so the pen hits what is painted; a change to one needs the
 * same change in the other.
 */
#include "quillet/calcpanel/CalcLine.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "quillet/calcpanel/EngineText.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <algorithm>

namespace quillet {

using platform::Color;
using platform::DrawingContext;
using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Text;
using platform::TextView;

namespace {

constexpr Color kBackground = Rgb(210, 210, 210);
constexpr Color kDefaultBorder = Rgb(80, 100, 128);
constexpr Color kDigitColor = Rgb(0, 0, 0);
constexpr Color kOperatorColor = Rgb(0, 0, 255);
constexpr Color kGroupingColor = Rgb(0, 128, 0);
constexpr Color kOtherColor = Rgb(128, 0, 0);
// Shared by the hyphen that the Negative key enters and by the index in front of a root.
constexpr Color kIndexColor = Rgb(255, 0, 128);
constexpr Color kSelectedColor = Rgb(240, 240, 240);
constexpr Color kCaretColor = Rgb(128, 0, 255);

constexpr char16_t kRoot = u'\u221A';
// The caret's cell after the last token, and the room the visible tokens
// leave: widths add up from 10 and must not exceed 108 (times the scale).
constexpr int32_t kEndCellWidth = 5;
constexpr int32_t kVisibleStart = 10;
constexpr int32_t kVisibleLimit = 108;

// Kept in the order of the ten codes from calc_code::Sine on, because KeyCode indexes it by code -
// Sine: code 53 gives entry 3, "acos(". Moving an entry changes what a key types.
constexpr TextView kTrigonometry[] = {u"sin(",  u"asin(", u"cos(",  u"acos(", u"tan(",
                                      u"atan(", u"csc(",  u"acsc(", u"sec(",  u"asec("};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Judges one character alone, so the digits of a root's index come out as plain digits here and
// DrawExpression recolours them. The hyphen and the minus sign U+2212 are different characters
// with different colours. Letters, the point, "^" and "!" fall to the last colour.
Color ColorOf(char16_t c) {
    if (IsDigit(c)) {
        return kDigitColor;
    }
    switch (c) {
    case u'+':
    case u'\u00D7':
    case u'\u2212':
    case u'\u00F7':
        return kOperatorColor;
    case u'(':
    case u')':
    case u',':
        return kGroupingColor;
    case u'-':
        return kIndexColor;
    default:
        return kOtherColor;
    }
}

// Each of red, green and blue plus 30, modulo 256.
Color Lightened(Color color) {
    // The cast to uint8_t does the wrapping: the default border (80, 100, 128) becomes (110, 130,
    // 158), but a component of 240 gives 270 - 256 = 14.
    return Rgb(static_cast<uint8_t>(platform::RedOf(color) + 30),
               static_cast<uint8_t>(platform::GreenOf(color) + 30),
               static_cast<uint8_t>(platform::BlueOf(color) + 30));
}

} // namespace

CalcLine::CalcLine() : border_(kDefaultBorder) {}

CalcLine::~CalcLine() = default;

// Leaves the number style and the border colour as they are. It empties tokens and result, so a
// Restore has to come after it, not before.
void CalcLine::Initialise() {
    equalMark_ = false;
    result_.clear();
    tokens_.Clear();
    engineText_.clear();
    memory_.clear();
    resultStyle_.clear();
    memoryStyle_.clear();
    resultIsAnswer_ = false;
    selectedLine_ = ExpressionLine;
}

// This member hides the free function of the same name, hence the quillet:: here and wherever a
// single length is scaled.
Rect CalcLine::Scaled(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    return quillet::Scaled(Rect{left, top, right, bottom});
}

// Covers the expression only; the result fields of the record are filled by CalcPanel::ShowResult.
void CalcLine::StoreExpression(CalcState& saved) const {
    saved.Expression = tokens_.expression();
    saved.TokenLengths = tokens_.tokenLengths();
    saved.Caret = tokens_.caret();
}

// Sets the result fields directly rather than through ShowResult, which would stamp the text with
// the present number style and lose the one it was saved with.
void CalcLine::Restore(const CalcState& saved) {
    tokens_.Restore(saved.Expression, saved.TokenLengths, saved.Caret);
    result_ = saved.ResultText;
    resultIsAnswer_ = saved.ResultIsAnswer;
    resultStyle_ = saved.ResultStyle;
}

bool CalcLine::OnCreate() {
    platform::FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = quillet::Scaled(8);
    spec.weight = 700;
    markFont_ = platform::Device::Current().fonts().Create(spec);
    spec.height = quillet::Scaled(13);
    spec.weight = 400;
    textFont_ = platform::Device::Current().fonts().Create(spec);
    // Widths belong to the font just made, so those measured with an earlier one are dropped.
    latinWidths_.fill(0);
    otherWidths_.clear();
    return true;
}

void CalcLine::OnDestroy() {
    markFont_.reset();
    textFont_.reset();
}

// Nothing needs erasing, since OnPaint copies a picture that covers the whole client area.
bool CalcLine::OnEraseBackground(DrawingContext&) {
    return true;
}

// The memory register and its style survive this; the register has a clear key of its own.
void CalcLine::ClearAll() {
    tokens_.Clear();
    engineText_.clear();
    result_.clear();
    resultIsAnswer_ = false;
}

// Feeds the stored number to the editor one character per Insert, as the digit keys do. The stored
// style goes along because the text alone does not tell which separator is the decimal point:
// "1.234" can be read two ways.
void CalcLine::RecallMemory() {
    if (memory_.empty()) {
        return;
    }
    const Text text = quillet::EngineText::RecallText(memory_, memoryStyle_);
    for (char16_t c : text) {
        tokens_.Insert(TextView(&c, 1));
    }
}

void CalcLine::KeyCode(int32_t code) {
    namespace k = calc_code;
    // Dropped before anything else and set again only by the Equal code, so the mark lasts until
    // the next key.
    equalMark_ = false;
    if (code >= k::Digit0 && code <= k::Digit0 + 9) {
        // Code 20, for example, is Digit0 + 3 and gives the character "3".
        const auto digit = static_cast<char16_t>(u'0' + (code - k::Digit0));
        tokens_.Insert(TextView(&digit, 1));
    } else if (code >= k::Sine && code < k::Sine + 10) {
        tokens_.Insert(kTrigonometry[code - k::Sine]);
    } else {
        switch (code) {
        case k::OpenParenthesis:
            tokens_.Insert(u"(");
            break;
        case k::CloseParenthesis:
            tokens_.Insert(u")");
            break;
        case k::Delete:
            tokens_.DeleteToken();
            break;
        case k::CaretLeft:
            tokens_.CaretLeft();
            break;
        case k::CaretRight:
            tokens_.CaretRight();
            break;
        // The sign is a hyphen, not the U+2212 of the Minus key, and it brings its own opening
        // parenthesis; the closing one is not entered here.
        case k::Negative:
            tokens_.Insert(u"(-");
            break;
        case k::Point:
            tokens_.Insert(u".");
            break;
        case k::Times:
            tokens_.Insert(u"\u00D7");
            break;
        case k::Divide:
            tokens_.Insert(u"\u00F7");
            break;
        case k::Minus:
            tokens_.Insert(u"\u2212");
            break;
        case k::Plus:
            tokens_.Insert(u"+");
            break;
        case k::MemoryStore:
            // Text and style are stored as a pair, so a recall can still read the number after the
            // style has changed. Storing an empty result leaves the register empty.
            memory_ = result_;
            memoryStyle_ = resultStyle_;
            break;
        case k::MemoryRecall:
            RecallMemory();
            break;
        case k::MemoryClear:
            // The style may stay behind: RecallMemory returns before reading it when the text is
            // empty.
            memory_.clear();
            break;
        case k::Equal:
            equalMark_ = true;
            break;
        case k::Answer:
            // A placeholder, which CalcPanel::Evaluate replaces with the previous answer.
            tokens_.Insert(u"[ans]");
            break;
        case k::ClearAll:
            ClearAll();
            break;
        case k::Reciprocal:
            // The same two inserts that the keys "1" and Divide make.
            tokens_.Insert(u"1");
            tokens_.Insert(u"\u00F7");
            break;
        case k::Log:
            tokens_.Insert(u"log(");
            break;
        case k::PowerOfTen:
            tokens_.Insert(u"10");
            tokens_.Insert(u"^");
            break;
        case k::NaturalLog:
            tokens_.Insert(u"ln(");
            break;
        case k::PowerOfE:
            tokens_.Insert(u"e");
            tokens_.Insert(u"^");
            break;
        case k::Square:
            tokens_.Insert(u"^");
            tokens_.Insert(u"2");
            break;
        case k::SquareRoot:
            // The index goes in first, as an ordinary digit; DrawExpression colours it by its
            // place before the root sign. The Root key enters no index of its own.
            tokens_.Insert(u"2");
            tokens_.Insert(u"\u221A(");
            break;
        case k::Power:
            tokens_.Insert(u"^");
            break;
        case k::Root:
            tokens_.Insert(u"\u221A(");
            break;
        case k::Factorial:
            tokens_.Insert(u"!");
            break;
        case k::Percent:
            tokens_.Insert(u"%");
            break;
        case k::Pi:
            tokens_.Insert(u"pi");
            break;
        default:
            break;
        }
    }
    Invalidate(false);
}

void CalcLine::SetResult(TextView text) {
    ShowResult(text, false);
}

void CalcLine::SetAnswer(TextView text) {
    ShowResult(text, true);
}

// The style is noted at the moment of writing, so a later SetNumberStyle does not change how this
// text is read. An empty text never counts as an answer, even when it comes through SetAnswer.
void CalcLine::ShowResult(TextView text, bool answer) {
    result_ = Text(text);
    resultIsAnswer_ = answer && !result_.empty();
    resultStyle_ = numberStyle_;
    Invalidate(false);
}

// Converts afresh on each call and returns a reference to the member, so a caller who keeps the
// reference sees its text change with the next call or a clear. Take a copy to hold on to it.
const Text& CalcLine::EngineText() {
    engineText_ = quillet::EngineText::ToEngineText(tokens_.expression());
    return engineText_;
}

// Answers from two caches and measures only on a miss. Characters below 0x100, among them the
// times and divide signs, use the array; others, such as U+2212 and the root sign, are searched
// for in a list that stays short because few such characters occur.
int32_t CalcLine::WidthOf(DrawingContext& context, char16_t c) {
    if (c < latinWidths_.size() && latinWidths_[c] != 0) {
        return latinWidths_[c] & 0x7FFF;
    }
    if (c >= latinWidths_.size()) {
        for (const auto& [character, width] : otherWidths_) {
            if (character == c) {
                return width;
            }
        }
    }
    // The clamp keeps the top bit free for the "measured as 0" mark: 0x8000 is not 0, so it counts
    // as measured, and masking it with 0x7FFF gives the width 0 back.
    const int32_t width = std::clamp(context.GetTextExtent(TextView(&c, 1)).cx, 0, 0x7FFF);
    if (c < latinWidths_.size()) {
        latinWidths_[c] = static_cast<uint16_t>(width == 0 ? 0x8000 : width);
    } else {
        otherWidths_.emplace_back(c, width);
    }
    return width;
}

// Works in two passes over the visible tokens, first colours and then drawing, because a root sign
// changes the colour of characters before it. Relies on Draw having selected the text font,
// measured the tokens and updated the visible range.
void CalcLine::DrawExpression(DrawingContext& context) {
    const Rect line = Scaled(3, 2, 110, 18);
    const int32_t count = tokens_.tokenCount();
    const int32_t firstVisible = tokens_.firstVisible();
    const int32_t lastVisible = tokens_.lastVisible();
    const int32_t caret = tokens_.caret();
    const platform::Text& expression = tokens_.expression();
    int32_t x = line.left;
    int32_t caretLeft = -1;
    int32_t caretWidth = 0;
    if (count > 0) {
        // The characters of the visible tokens with their colours; the digits
        // and points just before a root sign are its index.
        const size_t begin = tokens_.OffsetOf(firstVisible);
        size_t end = begin;
        for (int32_t i = firstVisible; i <= lastVisible; ++i) {
            end += static_cast<size_t>(tokens_.LengthOf(i));
        }
        // Keeps every later read of the expression inside the text, even if the token lengths add
        // up to more.
        end = std::min(end, expression.size());
        std::vector<Color> colors;
        colors.reserve(end - begin);
        for (size_t c = begin; c < end; ++c) {
            const char16_t character = expression[c];
            if (character == kRoot) {
                // Walks back from the root sign until something other than a digit or point: in
                // "3+12√(" the 1 and the 2 are recoloured and the 3 is not. The walk ends at the
                // first visible character, as colors starts there. The test comes before the
                // decrement, so the unsigned index does not wrap inside the loop.
                for (size_t back = colors.size(); back-- > 0;) {
                    const char16_t before = expression[begin + back];
                    if (!IsDigit(before) && before != u'.') {
                        break;
                    }
                    colors[back] = kIndexColor;
                }
            }
            colors.push_back(ColorOf(character));
        }
        size_t c = begin;
        for (int32_t i = firstVisible; i <= lastVisible; ++i) {
            // The caret frames the whole token it stands on, using the width that Measure stored.
            if (i == caret) {
                caretLeft = x;
                caretWidth = tokens_.WidthOf(i);
            }
            const size_t tokenEnd = std::min(c + static_cast<size_t>(tokens_.LengthOf(i)), end);
            for (; c < tokenEnd; ++c) {
                // Comes from the same cache that Measure used, so the characters of a token fill
                // exactly the width of its caret frame.
                const int32_t width = WidthOf(context, expression[c]);
                context.SetTextColor(colors[c - begin]);
                context.DrawText(TextView(&expression[c], 1), {x, line.top, x + width, line.bottom},
                                 platform::text_format::Center | platform::text_format::VerticalCenter |
                                     platform::text_format::SingleLine | platform::text_format::NoPrefix |
                                     platform::text_format::NoClip);
                x += width;
            }
        }
    }
    // A caret behind the last token has no token to frame and gets a small cell of its own, but
    // only if the last token is in view. For an empty expression the test holds when lastVisible
    // is -1.
    if (caret == count && lastVisible == count - 1) {
        caretLeft = x;
        caretWidth = quillet::Scaled(kEndCellWidth);
    }
    // Still -1 when the caret lies outside the visible tokens; no frame is drawn then.
    if (caretLeft >= 0) {
        context.FrameRect({caretLeft, line.top, caretLeft + caretWidth, line.bottom}, kCaretColor);
    }
}

void CalcLine::Draw(DrawingContext& context) {
    const Rect client = ClientRect();
    const Rect expressionLine = Scaled(3, 2, 110, 18);
    const Rect markBox = Scaled(2, 17, 9, 31);
    const Rect resultLine = Scaled(8, 17, 110, 31);
    context.FillRect(client, kBackground);
    // Three nested fills make the frame: a ring one pixel wide in the border colour, a lighter
    // ring inside it, and the background in the rest.
    context.FillRect(client, border_);
    context.FillRect(client.Inflate(-1, -1), Lightened(border_));
    context.FillRect(client.Inflate(-2, -2), kBackground);
    if (selectedLine_ == ExpressionLine) {
        context.FillRect(expressionLine, kSelectedColor);
    } else {
        context.FillRect(markBox, kSelectedColor);
        context.FillRect(resultLine, kSelectedColor);
    }
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    constexpr uint32_t kCentred = platform::text_format::Center | platform::text_format::VerticalCenter |
                                  platform::text_format::SingleLine | platform::text_format::NoPrefix;
    if (equalMark_) {
        context.SelectFont(markFont_);
        context.SetTextColor(kDigitColor);
        context.DrawText(u"=", markBox, kCentred);
    }
    // Has to come after the mark, which uses another font, and before Measure: WidthOf measures
    // with the selected font and caches what it gets, so a wrong font here would spoil the widths
    // until the window is made again.
    context.SelectFont(textFont_);
    tokens_.Measure([&](char16_t c) { return WidthOf(context, c); });
    tokens_.UpdateVisibleRange(quillet::Scaled(kVisibleStart), quillet::Scaled(kVisibleLimit));
    DrawExpression(context);
    context.SetTextColor(kDigitColor);
    // An answer of fifteen digits with its separators can be wider than
    // the line: it is drawn smaller rather than cut at the left.
    const int32_t needed = context.GetTextExtent(result_).cx;
    if (needed > resultLine.Width()) {
        platform::FontSpec spec;
        spec.face = u"Tahoma";
        // Shrinks in proportion, multiplying first so that the integer division loses little. At
        // scale 1 the line is 102 wide: a text needing 136 gets height 13 * 102 / 136 = 9, and one
        // needing 408 would get 3 and is held at 6.
        spec.height = std::max(quillet::Scaled(6), quillet::Scaled(13) * resultLine.Width() / needed);
        context.SelectFont(platform::Device::Current().fonts().Create(spec));
    }
    context.DrawText(result_, resultLine,
                     platform::text_format::Right | platform::text_format::VerticalCenter |
                         platform::text_format::SingleLine | platform::text_format::NoPrefix);
}

// Composes the picture off screen and copies it in one step, so the separate fills do not show as
// flicker.
void CalcLine::OnPaint(DrawingContext& context) {
    const Rect client = ClientRect();
    platform::Bitmap buffer(client.Width(), client.Height());
    DrawingContext memory(buffer);
    Draw(memory);
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
}

// The expression box is tested first and wins where it overlaps the result boxes, between 17 and
// 18 in unscaled height. PlaceCaret gets the distance from the left end of the line. A point
// outside all boxes changes nothing and causes no repaint.
void CalcLine::OnPenUp(Point point) {
    const Rect expressionLine = Scaled(3, 2, 110, 18);
    if (expressionLine.Contains(point)) {
        tokens_.PlaceCaret(point.x - expressionLine.left);
        selectedLine_ = ExpressionLine;
    } else if (Scaled(8, 17, 110, 31).Contains(point) || Scaled(2, 17, 9, 31).Contains(point)) {
        selectedLine_ = ResultLine;
    } else {
        return;
    }
    Invalidate(false);
}

} // namespace quillet
