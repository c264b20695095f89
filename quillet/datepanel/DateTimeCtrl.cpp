#include "quillet/datepanel/DateTimeCtrl.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace quillet {

using platform::Point;
using platform::Rect;
using platform::Text;
using platform::TextView;

namespace {

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

// The height of every field, in design pixels.
constexpr int32_t kFieldHeight = 15;

// The first and one past the last column of the glyph that has ink, from
// its pen position; 0 and 0 for a blank glyph.
std::pair<int32_t, int32_t> InkColumns(const platform::Glyph& glyph) {
    int32_t first = glyph.width;
    int32_t last = -1;
    for (int32_t y = 0; y < glyph.height; ++y) {
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (glyph.coverage[static_cast<size_t>(y) * static_cast<size_t>(glyph.width) +
                               static_cast<size_t>(x)] != 0) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    if (last < 0) {
        return {0, 0};
    }
    return {glyph.left + first, glyph.left + last + 1};
}

// How wide the text's drawn pixels are: its advances less the blank side
// bearings at both ends, which may fall outside a field without cutting a
// digit.
int32_t InkWidth(const platform::Font& font, TextView text) {
    const std::u32string codePoints = platform::CodePointsOf(text);
    if (codePoints.empty()) {
        return 0;
    }
    const platform::Glyph& last = font.GlyphFor(codePoints.back());
    const int32_t leading = std::max(InkColumns(font.GlyphFor(codePoints.front())).first, 0);
    const int32_t trailing = std::max(last.advance - InkColumns(last).second, 0);
    return std::max(font.TextWidth(text) - leading - trailing, 0);
}

} // namespace

// Skips blanks, takes one sign and reads digits up to the first other character, so " -12h" gives
// -12. Text without a digit gives no value, which keeps an empty field apart from a 0.
std::optional<int64_t> ReadFieldNumber(TextView text) {
    size_t at = 0;
    while (at < text.size() && (text[at] == u' ' || text[at] == u'\t')) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at >= text.size() || text[at] < u'0' || text[at] > u'9') {
        return std::nullopt;
    }
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
        const int64_t digit = text[at] - u'0';
        // The limit is tested before multiplying, because signed overflow is undefined. After
        // 922337203685477580 a 7 still fits, while an 8 gives the maximum, and further digits
        // leave it there.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    // The value is at most the maximum, so negating it cannot overflow.
    return negative ? -value : value;
}

DateTimeCtrl::DateTimeCtrl()
    : inactiveBackground_(platform::Rgb(208, 212, 208)), activeBackground_(platform::Rgb(240, 244, 232)),
      textColor_(platform::Rgb(0, 0, 0)), selectedTextColor_(platform::Rgb(255, 255, 255)),
      selectedBackground_(platform::Rgb(49, 106, 197)) {}

DateTimeCtrl::~DateTimeCtrl() = default;

bool DateTimeCtrl::CreateControl(const Rect& rect, platform::WindowHandle parent, uint32_t id) {
    return Create(u"DateTimeCtrl", platform::style::Child | platform::style::Visible, rect, parent, id);
}

void DateTimeCtrl::SetFont(TextView face, int32_t height) {
    fontFace_ = Text(face);
    fontHeight_ = height;
    platform::FontSpec spec;
    spec.face = fontFace_;
    spec.height = height;
    spec.weight = 400;
    spec.quality = platform::font_quality::ClearType;
    font_ = platform::Device::Current().fonts().Create(spec);
}

void DateTimeCtrl::SetWidths(std::span<const int32_t> widths) {
    baseWidths_.assign(widths.begin(), widths.end());
    const size_t count = baseWidths_.size();
    texts_.resize(count);
    editable_.resize(count, 0);
    capacities_.resize(count, -1);
    baseCapacities_ = capacities_;
    LayOut();
}

// Surplus flags are dropped, and fields without one keep what they had. The rectangles follow only
// at the next LayOut().
void DateTimeCtrl::SetEditable(std::span<const uint8_t> editable) {
    for (size_t i = 0; i < editable.size() && i < editable_.size(); ++i) {
        editable_[i] = editable[i];
    }
}

void DateTimeCtrl::SetCapacities(std::span<const int32_t> capacities) {
    for (size_t i = 0; i < capacities.size() && i < capacities_.size(); ++i) {
        capacities_[i] = std::min(capacities[i], kMostDigits);
    }
    baseCapacities_ = capacities_;
}

// Only stores the text; redrawing is left to the caller.
void DateTimeCtrl::SetFieldText(int32_t index, TextView text) {
    if (IsField(index)) {
        texts_[static_cast<size_t>(index)] = Text(text);
    }
}

void DateTimeCtrl::SetDesign(const RowDesign& design, double factor, platform::Color border) {
    auto scaled = [factor](int32_t design) {
        return static_cast<int32_t>(std::lround(static_cast<double>(design) * factor));
    };
    SetBorderColor(border);
    SetBorderWidth(std::max(1, scaled(1)));
    SetFont(u"Tahoma", scaled(13));
    // Each field ends where its end in the design falls, so the fields
    // tile the row at any factor.
    std::vector<int32_t> widths;
    int32_t designEnd = 0;
    for (const int32_t width : design.widths) {
        const int32_t start = scaled(designEnd);
        designEnd += width;
        widths.push_back(scaled(designEnd) - start);
    }
    if (!widths.empty()) {
        widths.back() -= design.lastWidthLess;
    }
    SetWidths(widths);
    SetEditable(design.editable);
    SetCapacities(design.capacities);
    SetAlignment(design.alignment);
    SetPadOnLeave(design.padOnLeave);
    SetFirstFieldStep(design.firstFieldStep);
    for (size_t i = 0; i < design.texts.size(); ++i) {
        SetFieldText(static_cast<int32_t>(i), design.texts[i]);
    }
    ResetSelection();
}

const Text& DateTimeCtrl::FieldText(int32_t index) const {
    // Static, so the reference returned for an index out of range stays valid.
    static const Text kNone;
    return IsField(index) ? texts_[static_cast<size_t>(index)] : kNone;
}

bool DateTimeCtrl::IsEditable(int32_t index) const {
    return IsField(index) && editable_[static_cast<size_t>(index)] != 0;
}

int32_t DateTimeCtrl::Capacity(int32_t index) const {
    return IsField(index) ? capacities_[static_cast<size_t>(index)] : -1;
}

int32_t DateTimeCtrl::Width(int32_t index) const {
    return IsField(index) ? widths_[static_cast<size_t>(index)] : 0;
}

Rect DateTimeCtrl::FieldRect(int32_t index) const {
    return IsField(index) ? rects_[static_cast<size_t>(index)] : Rect{};
}

void DateTimeCtrl::ResetSelection() {
    fresh_ = true;
    current_ = kNoField;
    previous_ = kNoField;
    active_ = false;
    firstShown_ = 0;
    LayOut();
}

void DateTimeCtrl::LayOut() {
    const int32_t count = fieldCount();
    widths_ = baseWidths_;
    rects_.assign(static_cast<size_t>(count), Rect{});
    int32_t hidden = 0;
    for (int32_t i = 0; i < firstShown_ && i < count; ++i) {
        hidden += baseWidths_[static_cast<size_t>(i)];
    }
    const int32_t shareCount = (count - firstShown_) / 2;
    const int32_t share = shareCount > 0 ? hidden / shareCount : 0;
    const int32_t height = Scaled(kFieldHeight);
    int32_t x = 1;
    for (int32_t i = firstShown_; i < count; ++i) {
        const auto at = static_cast<size_t>(i);
        if (editable_[at] != 0) {
            widths_[at] += share;
        }
        rects_[at] = {x, 0, x + widths_[at], height};
        x += widths_[at];
    }
}

void DateTimeCtrl::Activate(bool active) {
    if (IsField(current_)) {
        OnFieldLeft(current_);
    }
    active_ = active;
    fresh_ = true;
    RedrawAll();
}

void DateTimeCtrl::ClearCurrentField() {
    if (!IsField(current_)) {
        return;
    }
    texts_[static_cast<size_t>(current_)].clear();
    RedrawField(current_);
}

void DateTimeCtrl::AdvanceFirstField() {
    firstShown_ += firstFieldStep_;
    if (firstShown_ >= fieldCount()) {
        firstShown_ = 0;
    }
    if (current_ < firstShown_) {
        current_ = firstShown_;
    }
    LayOut();
    // The capacities follow from the widths whenever the first field moved;
    // back at the first field they are the designed ones.
    const int32_t digitWidth = font_ ? font_->TextWidth(u"8") : 0;
    if (firstShown_ == 0) {
        capacities_ = baseCapacities_;
    } else if (firstFieldStep_ != 0 && digitWidth > 0) {
        for (int32_t i = firstShown_; i < fieldCount(); ++i) {
            if (IsEditable(i)) {
                capacities_[static_cast<size_t>(i)] =
                    std::min(widths_[static_cast<size_t>(i)] / digitWidth, kMostDigits);
            }
        }
    }
    RedrawAll();
}

void DateTimeCtrl::Tap(Point point) {
    int32_t hit = kNoField;
    for (int32_t i = firstShown_; i < fieldCount(); ++i) {
        if (rects_[static_cast<size_t>(i)].Contains(point)) {
            hit = i;
            break;
        }
    }
    if (hit != kNoField) {
        previous_ = current_;
        int32_t selected = hit;
        if (!IsEditable(selected)) {
            if (selected % 2 == 1) {
                selected -= 1;
            }
            if (selected == 0 && !IsEditable(0)) {
                selected = 2;
            }
        }
        current_ = IsField(selected) ? selected : hit;
        if (current_ != previous_) {
            fresh_ = true;
            if (IsField(previous_)) {
                OnFieldLeft(previous_);
            }
        }
        const int32_t capacity = Capacity(previous_);
        if (padOnLeave_ && IsField(previous_) && capacity > 0 && current_ != previous_) {
            Text& text = texts_[static_cast<size_t>(previous_)];
            if (static_cast<int32_t>(text.size()) < capacity) {
                text.insert(0, static_cast<size_t>(capacity) - text.size(), u'0');
            }
        }
    }
    RedrawAll();
    if (Exists()) {
        const platform::WindowHandle parent = Windows().GetParent(Handle());
        Windows().Send(parent, kTappedMessage, static_cast<platform::WParam>(Handle()), 0);
    }
}

void DateTimeCtrl::RedrawField(int32_t index) {
    // Without a window there is nothing to invalidate, so the row can be changed before it is
    // created.
    if (Exists() && IsField(index)) {
        Windows().Invalidate(Handle(), rects_[static_cast<size_t>(index)], false);
    }
}

void DateTimeCtrl::RedrawAll() {
    if (Exists()) {
        Invalidate(false);
    }
}

void DateTimeCtrl::DrawControl(platform::DrawingContext& context) const {
    const Rect client = ClientRect();
    context.FillRect(client, active_ ? activeBackground_ : inactiveBackground_);
    {
        platform::DrawingContext::StateSaver saver(context);
        context.SetPen({platform::PenStyle::Solid, borderWidth_, borderColor_});
        context.SetBrush({platform::BrushStyle::Null, 0});
        context.Rectangle(client);
    }
    platform::DrawingContext::StateSaver saver(context);
    if (font_) {
        context.SelectFont(font_);
    }
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    const uint32_t format =
        (alignment_ == kRightAligned ? platform::text_format::Right : platform::text_format::Center) |
        platform::text_format::VerticalCenter | platform::text_format::SingleLine |
        platform::text_format::NoPrefix;
    const int32_t inset = ScaledLine();
    for (int32_t i = firstShown_; i < fieldCount(); ++i) {
        const Rect& rect = rects_[static_cast<size_t>(i)];
        const bool selected = active_ && i == current_ && IsEditable(i);
        if (selected) {
            context.FillRect({rect.left, rect.top + inset, rect.right, rect.bottom - inset},
                             selectedBackground_);
        }
        context.SetTextColor(selected ? selectedTextColor_ : textColor_);
        const Text& text = texts_[static_cast<size_t>(i)];
        if (!IsEditable(i)) {
            // A separator or unit letter may be wider than its narrow field
            // (the "m" of a span): it is drawn whole rather than cut.
            context.DrawText(text, rect, format | platform::text_format::NoClip);
            continue;
        }
        const std::shared_ptr<const platform::Font> fitting = FieldFont(i);
        if (fitting != font_) {
            context.SelectFont(fitting);
        }
        context.DrawText(text, rect, format);
        if (fitting != font_ && font_) {
            context.SelectFont(font_);
        }
    }
}

std::shared_ptr<const platform::Font> DateTimeCtrl::FieldFont(int32_t index) const {
    if (!IsEditable(index)) {
        return font_;
    }
    return FittingFont(texts_[static_cast<size_t>(index)], rects_[static_cast<size_t>(index)].Width());
}

std::shared_ptr<const platform::Font> DateTimeCtrl::FittingFont(const Text& text, int32_t width) const {
    // A field may lose the outer column of ink on each side, as four-digit
    // years always have (the year field is two pixels narrower than them);
    // anything wider would cut into a digit.
    const int32_t tolerated = width + 2 * ScaledLine();
    if (!font_ || width <= 0 || InkWidth(*font_, text) <= tolerated) {
        return font_;
    }
    platform::FontSpec spec;
    spec.face = fontFace_;
    spec.weight = 400;
    spec.quality = platform::font_quality::ClearType;
    // Widths grow about in proportion to the height: start there and step
    // down until the text fits.
    spec.height = std::max(1, fontHeight_ * tolerated / InkWidth(*font_, text));
    std::shared_ptr<const platform::Font> font = platform::Device::Current().fonts().Create(spec);
    while (spec.height > 1 && InkWidth(*font, text) > tolerated) {
        --spec.height;
        font = platform::Device::Current().fonts().Create(spec);
    }
    return font;
}

bool DateTimeCtrl::OnCreate() {
    return true;
}

// The arrays are emptied together because one index serves them all. The design has to be set
// again before the control is used in a new window.
void DateTimeCtrl::OnDestroy() {
    font_.reset();
    texts_.clear();
    editable_.clear();
    baseWidths_.clear();
    widths_.clear();
    capacities_.clear();
    rects_.clear();
}

void DateTimeCtrl::OnPaint(platform::DrawingContext& context) {
    const Rect client = ClientRect();
    // An empty client area would ask for a bitmap without pixels.
    if (client.IsEmpty()) {
        return;
    }
    // The row is drawn off screen and copied in one step, so the filled background does not
    // flicker before the texts appear.
    platform::Bitmap buffer(client.Width(), client.Height());
    platform::DrawingContext memory(buffer);
    DrawControl(memory);
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
}

void DateTimeCtrl::OnPenDown(Point point) {
    Tap(point);
}

// A quick second tap arrives as a double tap and moves the selection like the first.
void DateTimeCtrl::OnDoubleTap(Point point) {
    Tap(point);
}

} // namespace quillet
