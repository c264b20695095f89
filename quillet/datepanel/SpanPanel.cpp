/*
 * Runs the three span rows: digits and clearing go to the active row, while a row key changes a
 * unit or computes one row from the other two. Completed row keys end in Save, which copies the
 * rows into the attached state. OnCreate either refills new rows from that state or starts it
 * afresh.
 */
#include "quillet/datepanel/SpanPanel.h"

#include "quillet/datepanel/SpanLayout.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <algorithm>

namespace quillet {

using platform::TextView;

namespace {

// In the order of rows_, since OnCreate uses one index for both.
constexpr std::array<uint32_t, DateRowsPanel::kRowCount> kRowIds = {SpanPanel::kFromId,
                                                                    SpanPanel::kIntervalId, SpanPanel::kToId};

} // namespace

SpanPanel::SpanPanel() = default;
SpanPanel::~SpanPanel() = default;

int32_t SpanPanel::OtherPanelMode() const {
    return panel_mode::Date;
}

DateTimeCtrl& SpanPanel::Row(int32_t row) {
    // Out-of-range rows go to the nearest end: -1 gives From, 5 gives To.
    return Span(std::clamp(row, 0, kRowCount - 1));
}

bool SpanPanel::OnCreate() {
    for (int32_t row = 0; row < kRowCount; ++row) {
        if (!Span(row).CreateRow(RowRect(row), Handle(), kRowIds[static_cast<size_t>(row)], DisplayFactor(),
                                 border())) {
            return false;
        }
    }
    SpanPanelState& saved = saved_.values();
    if (saved_.restoring()) {
        // Restore rather than SetValue, which would show the span in the new row's mode 0 and lose
        // the saved unit mode.
        from().Restore(saved.From);
        interval().Restore(saved.Interval);
        to().Restore(saved.To);
        ActivateRow(saved.ActiveRow);
        return true;
    }
    ActivateRow(panel_row::From);
    // Overwrites whatever spans the state held with the new rows' zeros.
    Save();
    return true;
}

void SpanPanel::OnDestroy() {
    for (SpanCtrl& row : rows_) {
        row.Destroy();
    }
    DateRowsPanel::OnDestroy();
}

void SpanPanel::StoreActiveRow(int32_t row) {
    saved_.values().ActiveRow = row;
}

void SpanPanel::Save() {
    SpanPanelState& saved = saved_.values();
    saved.From = from().GetValue();
    saved.Interval = interval().GetValue();
    saved.To = to().GetValue();
}

void SpanPanel::AddDigit(TextView digit) {
    Span(activeRow()).AddDigit(digit);
}

void SpanPanel::ClearField() {
    Span(activeRow()).ClearCurrentField();
}

platform::Text SpanPanel::RowText(int32_t row) {
    return Span(std::clamp(row, 0, kRowCount - 1)).RowText();
}

void SpanPanel::ActOnRowKey(int32_t index) {
    namespace key = span_layout::key;
    switch (index) {
    case key::FromUnit:
        from().NextUnit();
        break;
    case key::IntervalUnit:
        interval().NextUnit();
        break;
    case key::ToUnit:
        to().NextUnit();
        break;
    case key::ComputeFrom: {
        const TimeSpan result = to().GetValue() - interval().GetValue();
        if (result < 0) {
            ShowMessage(u"From > Interval");
            return;
        }
        from().SetValue(result);
        break;
    }
    case key::ComputeInterval: {
        // Totals are compared, whatever the units: To 90 minutes less From 2 hours is -30 minutes,
        // so the message shows and the row keeps its value.
        const TimeSpan result = to().GetValue() - from().GetValue();
        if (result < 0) {
            ShowMessage(u"From > To");
            return;
        }
        interval().SetValue(result);
        break;
    }
    case key::ComputeTo:
        to().SetValue(from().GetValue() + interval().GetValue());
        break;
    default:
        return;
    }
    // Reached after unit changes too, as the saved spans carry the unit mode; refused results and
    // unknown keys return earlier.
    Save();
}

} // namespace quillet
