#include "quillet/datepanel/DatePanel.h"

#include "quillet/datepanel/DateLayout.h"
#include "quillet/datetime/LunarCalendar.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <algorithm>
#include <limits>

namespace quillet {

using platform::TextView;

namespace {

constexpr int64_t kSecondsPerDay = 86400;

// A span's total, negated without overflow.
int64_t Negated(int64_t seconds) {
    // The smallest value has no positive counterpart, so it becomes the largest one, a single
    // second short.
    return seconds == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max() : -seconds;
}

} // namespace

void MoveDateTime(DateTime& date, int64_t seconds) {
    // Division truncates toward zero, so both parts carry the sign of the total: -90000 seconds
    // become -1 day and -3600 seconds.
    int64_t days = seconds / kSecondsPerDay;
    const auto rest = static_cast<int32_t>(seconds % kSecondsPerDay);
    while (days != 0) {
        // A day count beyond 32 bits is taken in several steps: 3000000000 days are 2147483647 and
        // then 852516353.
        const auto step = static_cast<int32_t>(std::clamp<int64_t>(days, -std::numeric_limits<int32_t>::max(),
                                                                   std::numeric_limits<int32_t>::max()));
        const DateTime before = date;
        date.AddDays(step);
        days -= step;
        // A date that did not move has reached the end of its range, so further steps would change
        // nothing. The rest in seconds is still added afterwards.
        if (date == before) {
            break;
        }
    }
    date.AddSeconds(rest);
}

DatePanel::DatePanel() = default;
DatePanel::~DatePanel() = default;

int32_t DatePanel::OtherPanelMode() const {
    return panel_mode::Span;
}

DateTimeCtrl& DatePanel::Row(int32_t row) {
    switch (row) {
    case panel_row::From:
        return from_;
    case panel_row::Interval:
        return interval_;
    default:
        return to_;
    }
}

bool DatePanel::OnCreate() {
    const double factor = DisplayFactor();
    const int32_t order =
        ModulePreferences().NumberStyle == u"European" ? DateCtrl::kDayFirst : DateCtrl::kMonthFirst;
    from_.SetOrder(order);
    to_.SetOrder(order);
    if (!from_.CreateRow(RowRect(panel_row::From), Handle(), kFromId, factor, border()) ||
        !interval_.CreateRow(RowRect(panel_row::Interval), Handle(), kIntervalId, factor, border()) ||
        !to_.CreateRow(RowRect(panel_row::To), Handle(), kToId, factor, border())) {
        return false;
    }
    DatePanelState& saved = saved_.values();
    if (saved_.restoring()) {
        fromLunar_ = saved.FromLunar != 0;
        toLunar_ = saved.ToLunar != 0;
        SetCalendarImage(date_layout::key::FromCalendar, fromLunar_);
        SetCalendarImage(date_layout::key::ToCalendar, toLunar_);
        if (fromLunar_) {
            from_.ShowLunar(saved.FromLunarDate);
        } else {
            from_.ShowGregorian(saved.FromDate.value_or(DateTime()));
        }
        if (toLunar_) {
            to_.ShowLunar(saved.ToLunarDate);
        } else {
            to_.ShowGregorian(saved.ToDate.value_or(DateTime()));
        }
        interval_.Restore(saved.Interval);
        ActivateRow(saved.ActiveRow);
        return true;
    }
    fromLunar_ = false;
    toLunar_ = false;
    SetCalendarImage(date_layout::key::FromCalendar, false);
    SetCalendarImage(date_layout::key::ToCalendar, false);
    saved.FromLunar = 0;
    saved.ToLunar = 0;
    ActivateRow(panel_row::From);
    // The state holds what the new rows show, so that a panel made again
    // from it shows the same.
    Save();
    return true;
}

// Nothing is saved here: the state keeps what the last Save() wrote. The pictures are reset and
// the child rows destroyed before the base class does its own clean-up.
void DatePanel::OnDestroy() {
    SetCalendarImage(date_layout::key::FromCalendar, false);
    SetCalendarImage(date_layout::key::ToCalendar, false);
    from_.Destroy();
    interval_.Destroy();
    to_.Destroy();
    DateRowsPanel::OnDestroy();
}

// Changes the frame only. A key already on the screen has to be redrawn by the caller, as
// SwitchCalendar() does.
void DatePanel::SetCalendarImage(int32_t key, bool lunar) {
    if (IsKey(key)) {
        keys()[static_cast<size_t>(key)].glyph.frame =
            lunar ? date_layout::kLunarImage : date_layout::kGregorianImage;
    }
}

void DatePanel::StoreActiveRow(int32_t row) {
    saved_.values().ActiveRow = row;
}

void DatePanel::Save() {
    DatePanelState& saved = saved_.values();
    saved.FromLunar = fromLunar_ ? 1 : 0;
    saved.ToLunar = toLunar_ ? 1 : 0;
    if (fromLunar_) {
        saved.FromLunarDate = from_.GetLunar();
    } else {
        saved.FromDate = from_.GetGregorian();
    }
    if (toLunar_) {
        saved.ToLunarDate = to_.GetLunar();
    } else {
        saved.ToDate = to_.GetGregorian();
    }
    saved.Interval = interval_.GetValue();
}

void DatePanel::AddDigit(TextView digit) {
    switch (activeRow()) {
    case panel_row::From:
        from_.AddDigit(digit);
        break;
    case panel_row::Interval:
        interval_.AddDigit(digit);
        break;
    default:
        to_.AddDigit(digit);
        break;
    }
}

void DatePanel::ClearField() {
    Row(activeRow()).ClearCurrentField();
}

platform::Text DatePanel::RowText(int32_t row) {
    switch (row) {
    case panel_row::From:
        return from_.RowText();
    case panel_row::Interval:
        return interval_.RowText();
    default:
        return to_.RowText();
    }
}

void DatePanel::ActOnRowKey(int32_t index) {
    namespace key = date_layout::key;
    switch (index) {
    case key::FromToday:
        // SetToday() takes true for Gregorian, the opposite sense of the flag, hence the negation.
        from_.SetToday(!fromLunar_);
        break;
    case key::ToToday:
        to_.SetToday(!toLunar_);
        break;
    case key::FromCalendar:
        SwitchCalendar(index, from_, fromLunar_);
        break;
    case key::ToCalendar:
        SwitchCalendar(index, to_, toLunar_);
        break;
    case key::IntervalUnit:
        interval_.NextUnit();
        break;
    case key::ComputeFrom:
        ComputeFrom();
        break;
    case key::ComputeInterval:
        ComputeInterval();
        break;
    case key::ComputeTo:
        ComputeTo();
        break;
    default:
        // An index without an action here leaves before Save(), since no row has changed.
        return;
    }
    Save();
}

// The flag is passed by reference, so flipping it changes the panel's own member. The row toggles
// by itself, so the two stay in step only if they agreed before the call.
void DatePanel::SwitchCalendar(int32_t key, DateCtrl& row, bool& lunar) {
    lunar = !lunar;
    SetCalendarImage(key, lunar);
    RedrawKey(key, false);
    row.ToggleCalendar();
}

DateTime DatePanel::GregorianOf(DateCtrl& row, bool lunar) {
    return lunar ? LunarCalendar::LunarToSolar(row.GetLunar()) : row.GetGregorian();
}

// The counterpart of GregorianOf(): the compute methods hand over a Gregorian date, and the row
// shows it in its present calendar.
void DatePanel::Show(DateCtrl& row, bool lunar, const DateTime& date) {
    if (lunar) {
        row.ShowLunar(LunarCalendar::SolarToLunar(date));
    } else {
        row.ShowGregorian(date);
    }
}

// From is To minus the interval: 10 May with an interval of 3 days gives 7 May, and a negative
// interval puts From after To.
void DatePanel::ComputeFrom() {
    DateTime date = GregorianOf(to_, toLunar_);
    MoveDateTime(date, Negated(interval_.GetValue().TotalSeconds()));
    Show(from_, fromLunar_, date);
}

void DatePanel::ComputeTo() {
    DateTime date = GregorianOf(from_, fromLunar_);
    MoveDateTime(date, interval_.GetValue().TotalSeconds());
    Show(to_, toLunar_, date);
}

void DatePanel::ComputeInterval() {
    const DateTime from = GregorianOf(from_, fromLunar_);
    const DateTime to = GregorianOf(to_, toLunar_);
    // Equal dates are handled first, so that they give a zero interval without the message below.
    if (to == from) {
        interval_.SetValue(TimeSpan());
        return;
    }
    if (!to.IsLaterThan(from)) {
        interval_.SetValue(TimeSpan());
        ShowMessage(u"The \"To\" date occured ealier than the \"From\" one!");
        return;
    }
    int64_t days = to.DaysBetween(from);
    int64_t time = (int64_t{to.Hour()} - from.Hour()) * 3600 + (int64_t{to.Minute()} - from.Minute()) * 60 +
                   (int64_t{to.Second()} - from.Second());
    // Days and clock times are subtracted apart, so a negative clock part borrows one day. From 1
    // March 22:00 to 3 March 01:00, 2 days and -21 hours become 1 day and 3 hours.
    if (time < 0) {
        days -= 1;
        time += kSecondsPerDay;
    }
    // The time is now between 0 and 86399, so the hours stay below 24: 10925 seconds split into 3
    // hours, 2 minutes and 5 seconds.
    interval_.SetValue(TimeSpan(days, time / 3600, time % 3600 / 60, time % 60));
}

} // namespace quillet
