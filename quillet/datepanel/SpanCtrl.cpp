#include "quillet/datepanel/SpanCtrl.h"

#include <array>
#include <optional>

namespace quillet {

using platform::Decimal;
using platform::Text;
using platform::TextView;

namespace {

// Field i * 2 holds amount i: 0 days, 1 hours, 2 minutes, 3 seconds.
std::array<int64_t, 4> AmountsOf(const TimeSpan& span) {
    return {span.Days(), span.Hours(), span.Minutes(), span.Seconds()};
}

} // namespace

SpanCtrl::SpanCtrl() = default;
SpanCtrl::~SpanCtrl() = default;

bool SpanCtrl::CreateRow(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id,
                         double factor, platform::Color border) {
    const std::array<int32_t, kFieldCount> widths = {30, 6, 30, 6, 30, 8, 30, 6};
    static constexpr std::array<uint8_t, kFieldCount> kEditable = {1, 0, 1, 0, 1, 0, 1, 0};
    static constexpr std::array<int32_t, kFieldCount> kCapacities = {5, 5, 5, 5, 5, 5, 5, 5};
    static constexpr std::array<const char16_t*, kFieldCount> kTexts = {u"0", u"d", u"0", u"h",
                                                                        u"0", u"m", u"0", u"s"};
    SetDesign({widths, kEditable, kCapacities, kTexts, kRightAligned, false, 2}, factor, border);
    span_ = TimeSpan();
    return CreateControl(rect, parent, id);
}

void SpanCtrl::SetValue(const TimeSpan& span) {
    // The mode stays the row's own, whatever the argument's is. NextUnit passes span_ itself, so
    // the result is built apart and stored last.
    TimeSpan shown(0, 0, 0, 0, span_.UnitMode());
    shown.SetAmounts(span.Days(), span.Hours(), span.Minutes(), span.Seconds());
    shown.Resplit();
    span_ = shown;
    const std::array<int64_t, 4> amounts = AmountsOf(span_);
    for (size_t i = 0; i < amounts.size(); ++i) {
        SetFieldText(static_cast<int32_t>(2 * i), Decimal(amounts[i]));
    }
    RedrawAll();
}

void SpanCtrl::Restore(const TimeSpan& span) {
    for (uint8_t step = 0; step < TimeSpan::kUnitModes && span_.UnitMode() != span.UnitMode(); ++step) {
        NextUnit();
    }
    SetValue(span);
}

TimeSpan SpanCtrl::GetValue() {
    std::array<int64_t, 4> amounts = AmountsOf(span_);
    for (size_t i = 0; i < amounts.size(); ++i) {
        // A field emptied by ClearCurrentField does not read, so its amount stays the one in
        // span_.
        if (auto value = ReadFieldNumber(FieldText(static_cast<int32_t>(2 * i)))) {
            amounts[i] = *value;
        }
    }
    span_ = TimeSpan(amounts[0], amounts[1], amounts[2], amounts[3], span_.UnitMode());
    return span_;
}

void SpanCtrl::NextUnit() {
    span_.NextUnitMode();
    SetValue(span_);
    AdvanceFirstField();
}

void SpanCtrl::AddDigit(TextView key) {
    if (key.size() != 1 || key[0] < u'0' || key[0] > u'9' || !IsCurrentEditable()) {
        return;
    }
    const int32_t field = currentField();
    // With 12 in the field, a first key 3 makes 3 hours but 123 days.
    if (field != 0 && fresh()) {
        SetFieldText(field, u"");
        SetFresh(false);
    }
    Text text = FieldText(field);
    if (text.empty() || text == u"0") {
        text = Text(key);
    } else if (static_cast<int32_t>(text.size()) < Capacity(field)) {
        text += key;
    } else {
        return;
    }
    SetFieldText(field, text);
    std::array<int64_t, 4> amounts = AmountsOf(span_);
    // Typing in field 4 changes amounts[2], the minutes.
    amounts[static_cast<size_t>(field / 2)] = ReadFieldNumber(text).value_or(0);
    span_ = TimeSpan(amounts[0], amounts[1], amounts[2], amounts[3], span_.UnitMode());
    RedrawField(field);
}

Text SpanCtrl::RowText() const {
    const std::array<int64_t, 4> held = AmountsOf(span_);
    Text text;
    for (int32_t field = firstShownField(); field + 1 < fieldCount(); field += 2) {
        const Text& number = FieldText(field);
        const std::optional<int64_t> read = ReadFieldNumber(number);
        const int64_t amount = read.value_or(held[static_cast<size_t>(field / 2)]);
        text += read ? number : Decimal(amount);
        text += TimeSpan::UnitWord(field / 2, amount);
    }
    return text;
}

} // namespace quillet
