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
constexpr Color kIndexColor = Rgb(255, 0, 128);
constexpr Color kSelectedColor = Rgb(240, 240, 240);
constexpr Color kCaretColor = Rgb(128, 0, 255);

constexpr char16_t kRoot = u'\u221A';
// The caret's cell after the last token, and the room the visible tokens
// leave: widths add up from 10 and must not exceed 108 (times the scale).
constexpr int32_t kEndCellWidth = 5;
constexpr int32_t kVisibleStart = 10;
constexpr int32_t kVisibleLimit = 108;

constexpr TextView kTrigonometry[] = {u"sin(",  u"asin(", u"cos(",  u"acos(", u"tan(",
                                      u"atan(", u"csc(",  u"acsc(", u"sec(",  u"asec("};

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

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
    return Rgb(static_cast<uint8_t>(platform::RedOf(color) + 30),
               static_cast<uint8_t>(platform::GreenOf(color) + 30),
               static_cast<uint8_t>(platform::BlueOf(color) + 30));
}

} // namespace

CalcLine::CalcLine() : border_(kDefaultBorder) {}

CalcLine::~CalcLine() = default;

void CalcLine::Initialise() {
    equalMark_ = false;
    result_.clear();
    expression_.clear();
    widths_.clear();
    tokenLengths_.clear();
    engineText_.clear();
    memory_.clear();
    resultStyle_.clear();
    memoryStyle_.clear();
    resultIsAnswer_ = false;
    firstVisible_ = 0;
    lastVisible_ = -1;
    caret_ = 0;
    scrollRequest_ = 0;
    selectedLine_ = ExpressionLine;
}

Rect CalcLine::Scaled(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
    const int32_t scale = DisplayScale();
    return {left * scale, top * scale, right * scale, bottom * scale};
}

void CalcLine::StoreExpression(CalcState& saved) const {
    saved.Expression = expression_;
    saved.TokenLengths = tokenLengths_;
    saved.Caret = caret_;
}

void CalcLine::Restore(const CalcState& saved) {
    tokenLengths_ = saved.TokenLengths;
    expression_ = saved.Expression;
    result_ = saved.ResultText;
    resultIsAnswer_ = saved.ResultIsAnswer;
    resultStyle_ = saved.ResultStyle;
    // Only what fits together comes back: lengths that are digits 1 to 9
    // and add up to the expression's length.
    size_t total = 0;
    bool whole = true;
    for (char16_t length : tokenLengths_) {
        whole = whole && length >= u'1' && length <= u'9';
        total += static_cast<size_t>(length - u'0');
    }
    if (!whole || total != expression_.size()) {
        tokenLengths_.clear();
        expression_.clear();
    }
    widths_.clear();
    caret_ = std::clamp(saved.Caret, 0, tokenCount());
    // The caret's token is the last one shown.
    lastVisible_ = std::min(caret_, tokenCount() - 1);
    firstVisible_ = 0;
    scrollRequest_ = 2;
}

bool CalcLine::OnCreate() {
    const int32_t scale = DisplayScale();
    platform::FontSpec spec;
    spec.face = u"Tahoma";
    spec.height = 8 * scale;
    spec.weight = 700;
    markFont_ = platform::Device::Current().fonts().Create(spec);
    spec.height = 13 * scale;
    spec.weight = 400;
    textFont_ = platform::Device::Current().fonts().Create(spec);
    latinWidths_.fill(0);
    otherWidths_.clear();
    return true;
}

void CalcLine::OnDestroy() {
    markFont_.reset();
    textFont_.reset();
}

bool CalcLine::OnEraseBackground(DrawingContext&) {
    return true;
}

size_t CalcLine::OffsetOf(int32_t index) const {
    size_t offset = 0;
    for (int32_t i = 0; i < index; ++i) {
        offset += static_cast<size_t>(LengthOf(i));
    }
    return offset;
}

void CalcLine::Insert(TextView text) {
    if (text.empty() || text.size() > 9) {
        return;
    }
    expression_.insert(OffsetOf(caret_), text);
    tokenLengths_.insert(tokenLengths_.begin() + caret_, static_cast<char16_t>(u'0' + text.size()));
    widths_.insert(widths_.begin() + std::min<ptrdiff_t>(caret_, static_cast<ptrdiff_t>(widths_.size())), 0);
    if (caret_ >= lastVisible_) {
        ++lastVisible_;
        scrollRequest_ = 2;
    } else {
        scrollRequest_ = 1;
    }
    ++caret_;
}

void CalcLine::DeleteToken() {
    if (tokenLengths_.empty()) {
        return;
    }
    const int32_t count = tokenCount();
    if (caret_ >= count) {
        caret_ = count - 1;
    }
    expression_.erase(OffsetOf(caret_), static_cast<size_t>(LengthOf(caret_)));
    tokenLengths_.erase(tokenLengths_.begin() + caret_);
    if (caret_ < static_cast<int32_t>(widths_.size())) {
        widths_.erase(widths_.begin() + caret_);
    }
    if (caret_ >= firstVisible_) {
        if (lastVisible_ >= count - 1) {
            --lastVisible_;
            scrollRequest_ = 2;
        } else {
            scrollRequest_ = 1;
        }
    } else if (firstVisible_ > 0) {
        --firstVisible_;
    }
}

void CalcLine::CaretLeft() {
    if (caret_ > 0) {
        --caret_;
        if (caret_ < firstVisible_) {
            --firstVisible_;
            scrollRequest_ = 1;
        }
    }
}

void CalcLine::CaretRight() {
    if (caret_ >= tokenCount()) {
        return;
    }
    ++caret_;
    if (caret_ > lastVisible_ && caret_ > 0 && caret_ < tokenCount()) {
        ++lastVisible_;
        scrollRequest_ = 2;
    } else {
        scrollRequest_ = 1;
    }
}

void CalcLine::ClearAll() {
    expression_.clear();
    tokenLengths_.clear();
    engineText_.clear();
    result_.clear();
    resultIsAnswer_ = false;
    widths_.clear();
    widths_.shrink_to_fit();
    caret_ = 0;
    firstVisible_ = 0;
    lastVisible_ = -1;
}

void CalcLine::RecallMemory() {
    if (memory_.empty()) {
        return;
    }
    const Text text = quillet::EngineText::RecallText(memory_, memoryStyle_);
    for (char16_t c : text) {
        Insert(TextView(&c, 1));
    }
}

void CalcLine::KeyCode(int32_t code) {
    namespace k = calc_code;
    equalMark_ = false;
    if (code >= k::Digit0 && code <= k::Digit0 + 9) {
        const auto digit = static_cast<char16_t>(u'0' + (code - k::Digit0));
        Insert(TextView(&digit, 1));
    } else if (code >= k::Sine && code < k::Sine + 10) {
        Insert(kTrigonometry[code - k::Sine]);
    } else {
        switch (code) {
        case k::OpenParenthesis:
            Insert(u"(");
            break;
        case k::CloseParenthesis:
            Insert(u")");
            break;
        case k::Delete:
            DeleteToken();
            break;
        case k::CaretLeft:
            CaretLeft();
            break;
        case k::CaretRight:
            CaretRight();
            break;
        case k::Negative:
            Insert(u"(-");
            break;
        case k::Point:
            Insert(u".");
            break;
        case k::Times:
            Insert(u"\u00D7");
            break;
        case k::Divide:
            Insert(u"\u00F7");
            break;
        case k::Minus:
            Insert(u"\u2212");
            break;
        case k::Plus:
            Insert(u"+");
            break;
        case k::MemoryStore:
            memory_ = result_;
            memoryStyle_ = resultStyle_;
            break;
        case k::MemoryRecall:
            RecallMemory();
            break;
        case k::MemoryClear:
            memory_.clear();
            break;
        case k::Equal:
            equalMark_ = true;
            break;
        case k::Answer:
            Insert(u"[ans]");
            break;
        case k::ClearAll:
            ClearAll();
            break;
        case k::Reciprocal:
            Insert(u"1");
            Insert(u"\u00F7");
            break;
        case k::Log:
            Insert(u"log(");
            break;
        case k::PowerOfTen:
            Insert(u"10");
            Insert(u"^");
            break;
        case k::NaturalLog:
            Insert(u"ln(");
            break;
        case k::PowerOfE:
            Insert(u"e");
            Insert(u"^");
            break;
        case k::Square:
            Insert(u"^");
            Insert(u"2");
            break;
        case k::SquareRoot:
            Insert(u"2");
            Insert(u"\u221A(");
            break;
        case k::Power:
            Insert(u"^");
            break;
        case k::Root:
            Insert(u"\u221A(");
            break;
        case k::Factorial:
            Insert(u"!");
            break;
        case k::Percent:
            Insert(u"%");
            break;
        case k::Pi:
            Insert(u"pi");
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

void CalcLine::ShowResult(TextView text, bool answer) {
    result_ = Text(text);
    resultIsAnswer_ = answer && !result_.empty();
    resultStyle_ = numberStyle_;
    Invalidate(false);
}

const Text& CalcLine::EngineText() {
    engineText_ = quillet::EngineText::ToEngineText(expression_);
    return engineText_;
}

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
    const int32_t width = std::clamp(context.GetTextExtent(TextView(&c, 1)).cx, 0, 0x7FFF);
    if (c < latinWidths_.size()) {
        latinWidths_[c] = static_cast<uint16_t>(width == 0 ? 0x8000 : width);
    } else {
        otherWidths_.emplace_back(c, width);
    }
    return width;
}

void CalcLine::MeasureTokens(DrawingContext& context) {
    widths_.resize(tokenLengths_.size());
    size_t offset = 0;
    for (size_t i = 0; i < tokenLengths_.size(); ++i) {
        const auto length = static_cast<size_t>(tokenLengths_[i] - u'0');
        int32_t width = 0;
        for (size_t c = offset; c < offset + length && c < expression_.size(); ++c) {
            width += WidthOf(context, expression_[c]);
        }
        widths_[i] = static_cast<uint8_t>(std::min(width, 255));
        offset += length;
    }
}

void CalcLine::UpdateVisibleRange() {
    const int32_t count = tokenCount();
    if (count == 0) {
        firstVisible_ = 0;
        lastVisible_ = -1;
        scrollRequest_ = 0;
        return;
    }
    const int32_t scale = DisplayScale();
    const int32_t limit = kVisibleLimit * scale;
    auto firstFromLast = [&] {
        lastVisible_ = std::clamp(lastVisible_, 0, count - 1);
        int32_t sum = kVisibleStart * scale;
        firstVisible_ = 0;
        for (int32_t i = lastVisible_; i >= 0; --i) {
            sum += widths_[static_cast<size_t>(i)];
            if (sum > limit) {
                firstVisible_ = std::min(i + 1, lastVisible_);
                break;
            }
        }
    };
    auto lastFromFirst = [&] {
        firstVisible_ = std::clamp(firstVisible_, 0, count - 1);
        int32_t sum = kVisibleStart * scale;
        lastVisible_ = count - 1;
        for (int32_t i = firstVisible_; i < count; ++i) {
            sum += widths_[static_cast<size_t>(i)];
            if (sum > limit) {
                lastVisible_ = std::max(i - 1, firstVisible_);
                break;
            }
        }
    };
    if (scrollRequest_ == 2) {
        firstFromLast();
    }
    lastFromFirst();
    // The caret stays in view also where the steps above would lose it (a
    // wide token inserted just before the end of the visible part).
    if (caret_ < firstVisible_) {
        firstVisible_ = caret_;
        lastFromFirst();
    } else if (caret_ > lastVisible_ && (caret_ < count || lastVisible_ < count - 1)) {
        lastVisible_ = caret_;
        firstFromLast();
        lastFromFirst();
    }
    scrollRequest_ = 0;
}

void CalcLine::DrawExpression(DrawingContext& context) {
    const Rect line = Scaled(3, 2, 110, 18);
    const int32_t count = tokenCount();
    int32_t x = line.left;
    int32_t caretLeft = -1;
    int32_t caretWidth = 0;
    if (count > 0) {
        // The characters of the visible tokens with their colours; the digits
        // and points just before a root sign are its index.
        const size_t begin = OffsetOf(firstVisible_);
        size_t end = begin;
        for (int32_t i = firstVisible_; i <= lastVisible_; ++i) {
            end += static_cast<size_t>(LengthOf(i));
        }
        end = std::min(end, expression_.size());
        std::vector<Color> colors;
        colors.reserve(end - begin);
        for (size_t c = begin; c < end; ++c) {
            const char16_t character = expression_[c];
            if (character == kRoot) {
                for (size_t back = colors.size(); back-- > 0;) {
                    const char16_t before = expression_[begin + back];
                    if (!IsDigit(before) && before != u'.') {
                        break;
                    }
                    colors[back] = kIndexColor;
                }
            }
            colors.push_back(ColorOf(character));
        }
        size_t c = begin;
        for (int32_t i = firstVisible_; i <= lastVisible_; ++i) {
            if (i == caret_) {
                caretLeft = x;
                caretWidth = widths_[static_cast<size_t>(i)];
            }
            const size_t tokenEnd = std::min(c + static_cast<size_t>(LengthOf(i)), end);
            for (; c < tokenEnd; ++c) {
                const int32_t width = WidthOf(context, expression_[c]);
                context.SetTextColor(colors[c - begin]);
                context.DrawText(TextView(&expression_[c], 1), {x, line.top, x + width, line.bottom},
                                 platform::text_format::Center | platform::text_format::VerticalCenter |
                                     platform::text_format::SingleLine | platform::text_format::NoPrefix |
                                     platform::text_format::NoClip);
                x += width;
            }
        }
    }
    if (caret_ == count && lastVisible_ == count - 1) {
        caretLeft = x;
        caretWidth = kEndCellWidth * DisplayScale();
    }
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
    context.SelectFont(textFont_);
    MeasureTokens(context);
    UpdateVisibleRange();
    DrawExpression(context);
    context.SetTextColor(kDigitColor);
    // An answer of fifteen digits with its separators can be wider than
    // the line: it is drawn smaller rather than cut at the left.
    const int32_t needed = context.GetTextExtent(result_).cx;
    if (needed > resultLine.Width()) {
        platform::FontSpec spec;
        spec.face = u"Tahoma";
        spec.height = std::max(6 * DisplayScale(), 13 * DisplayScale() * resultLine.Width() / needed);
        context.SelectFont(platform::Device::Current().fonts().Create(spec));
    }
    context.DrawText(result_, resultLine,
                     platform::text_format::Right | platform::text_format::VerticalCenter |
                         platform::text_format::SingleLine | platform::text_format::NoPrefix);
}

void CalcLine::OnPaint(DrawingContext& context) {
    const Rect client = ClientRect();
    platform::Bitmap buffer(client.Width(), client.Height());
    DrawingContext memory(buffer);
    Draw(memory);
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
}

void CalcLine::OnPenUp(Point point) {
    const Rect expressionLine = Scaled(3, 2, 110, 18);
    if (expressionLine.Contains(point)) {
        int32_t x = expressionLine.left;
        for (int32_t i = firstVisible_; i <= lastVisible_ && i < static_cast<int32_t>(widths_.size()); ++i) {
            const int32_t width = widths_[static_cast<size_t>(i)];
            if (point.x >= x && point.x < x + width) {
                caret_ = i;
                break;
            }
            x += width;
            if (i == lastVisible_ && i == tokenCount() - 1 && point.x >= x) {
                caret_ = tokenCount();
            }
        }
        selectedLine_ = ExpressionLine;
    } else if (Scaled(8, 17, 110, 31).Contains(point) || Scaled(2, 17, 9, 31).Contains(point)) {
        selectedLine_ = ResultLine;
    } else {
        return;
    }
    Invalidate(false);
}

} // namespace quillet
