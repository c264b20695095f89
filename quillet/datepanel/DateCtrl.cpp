/*
 * Shows and edits a date and time as a row of fields, in the Gregorian or the lunar calendar. Each
 * calendar has its own stored value, and `gregorian_` picks the one that Fill writes into the
 * fields and that typing changes. A typed digit goes into the field text, then RebuildFromFields
 * reads the whole row back into the stored value and Fill writes it out again. While a field is
 * only partly typed, Fill puts the typed text back over the stored value's own.
 */
#include "quillet/datepanel/DateCtrl.h"

#include "quillet/datetime/LunarCalendar.h"

#include <array>
#include <limits>

namespace quillet {

using platform::Decimal;
using platform::Text;
using platform::TextView;

namespace {

// One leading "0" for a single digit.
Text TwoDigits(int32_t value) {
    Text text = Decimal(value);
    if (text.size() == 1) {
        text.insert(0, 1, u'0');
    }
    return text;
}

// Leading zeros up to four digits; a sign stays in front.
Text YearText(int32_t year) {
    // Widened before negating, because the lowest 32-bit value has no positive counterpart. Year
    // -44 becomes "-0044".
    Text digits = Decimal(year < 0 ? -int64_t{year} : int64_t{year});
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), u'0');
    }
    return year < 0 ? u"-" + digits : digits;
}

// Text that yields no number counts as 0, and values outside 32 bits stop at the nearest end
// instead of wrapping.
int32_t FieldValue(TextView text) {
    const int64_t value = ReadFieldNumber(text).value_or(0);
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

constexpr const char16_t* kSundayFirstNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

} // namespace

DateCtrl::DateCtrl() = default;
DateCtrl::~DateCtrl() = default;

bool DateCtrl::CreateRow(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id,
                         double factor, platform::Color border) {
    // The month and day columns differ by one unit in width, so the order has to be set before the
    // row is created.
    const bool dayFirst = order_ == kDayFirst;
    const std::array<int32_t, kFieldCount> widths = {
        24, 4, dayFirst ? 15 : 16, 4, dayFirst ? 16 : 15, 4, 26, 4, 15, 2, 16, 2, 15};
    // Only the six number fields take typing; the weekday and the separators have no digit
    // capacity.
    static constexpr std::array<uint8_t, kFieldCount> kEditable = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    static constexpr std::array<int32_t, kFieldCount> kCapacities = {-1, -1, 2,  -1, 2,  -1, 4,
                                                                     -1, 2,  -1, 2,  -1, 2};
    static constexpr std::array<const char16_t*, kFieldCount> kPlaceholders = {
        u"DoW", u"-", u"mm", u"/", u"dd", u"/", u"yyyy", u"-", u"hh", u":", u"mm", u":", u"ss"};
    SetDesign({widths, kEditable, kCapacities, kPlaceholders, kCentred, true, 0, 1}, factor, border);
    gregorian_ = true;
    date_ = DateTime();
    lunar_ = LunarDate();
    // The stored values are already reset when creation fails, but the fields are filled only
    // after it succeeds.
    if (!CreateControl(rect, parent, id)) {
        return false;
    }
    ShowGregorian(date_);
    return true;
}

// The typed count is cleared before Fill, which would otherwise put an unfinished entry over the
// new date. The stored lunar date is left as it was.
void DateCtrl::ShowGregorian(const DateTime& date) {
    date_ = date;
    gregorian_ = true;
    typedDigits_ = 0;
    Fill();
}

void DateCtrl::ShowLunar(const LunarDate& date) {
    lunar_ = date;
    gregorian_ = false;
    typedDigits_ = 0;
    Fill();
}

void DateCtrl::Fill() {
    int32_t day = 0;
    int32_t month = 0;
    int32_t year = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    if (gregorian_) {
        SetFieldText(0, date_.WeekdayName());
        day = date_.Day();
        month = date_.Month();
        year = date_.Year();
        hour = date_.Hour();
        minute = date_.Minute();
        second = date_.Second();
    } else {
        const int32_t weekday = lunar_.Weekday();
        // A weekday outside 0 to 6 shows as an empty field instead of indexing past the names.
        SetFieldText(0, weekday >= 0 && weekday <= 6 ? kSundayFirstNames[weekday] : u"");
        day = lunar_.Day();
        month = lunar_.Month();
        year = lunar_.Year();
        hour = lunar_.Hour();
        minute = lunar_.Minute();
        second = lunar_.Second();
    }
    SetFieldText(dayField(), TwoDigits(day));
    SetFieldText(monthField(), TwoDigits(month));
    SetFieldText(kYearField, YearText(year));
    SetFieldText(kHourField, TwoDigits(hour));
    SetFieldText(kMinuteField, TwoDigits(minute));
    SetFieldText(kSecondField, TwoDigits(second));
    // Keeps an unfinished entry as typed: after "2" in the year field the row shows "0002",
    // whatever the rebuilt date holds. With the last digit typed, the stored value shows again.
    if (typedDigits_ > 0 && typedDigits_ < DigitsOf(currentField())) {
        SetFieldText(currentField(), typedText_);
    }
    RedrawAll();
}

// Leaving a field ends its entry, and Fill then shows the stored value in place of the typed text.
void DateCtrl::OnFieldLeft(int32_t /*field*/) {
    if (typedDigits_ > 0) {
        typedDigits_ = 0;
        Fill();
    }
}

// Normalises the stored date itself, not a copy, and redraws only if that changed a date now on
// show.
DateTime DateCtrl::GetGregorian() {
    const DateTime before = date_;
    date_.Normalise();
    if (gregorian_ && !(date_ == before)) {
        Fill();
    }
    return date_;
}

// The check is made on the solar equivalent, and `lunar_` is replaced only if normalising changed
// that. While the Gregorian date is shown, `lunar_` is not updated from it; ToggleCalendar does
// that conversion.
LunarDate DateCtrl::GetLunar() {
    DateTime date = LunarCalendar::LunarToSolar(lunar_);
    const DateTime before = date;
    date.Normalise();
    if (!(date == before)) {
        lunar_ = LunarCalendar::SolarToLunar(date);
        if (!gregorian_) {
            Fill();
        }
    }
    return lunar_;
}

void DateCtrl::SetToday(bool gregorian) {
    if (gregorian) {
        ShowGregorian(DateTime());
    } else {
        ShowLunar(LunarCalendar::SolarToLunar(DateTime()));
    }
}

void DateCtrl::ToggleCalendar() {
    if (gregorian_) {
        // Normalises a copy, so `date_` keeps its value while the lunar date is shown.
        DateTime date = date_;
        date.Normalise();
        ShowLunar(LunarCalendar::SolarToLunar(date));
    } else {
        ShowGregorian(LunarCalendar::LunarToSolar(lunar_));
    }
}

// The highest value a field accepts while typing. The day limit is 31 for every month, and the
// year has no practical limit.
int32_t DateCtrl::Limit(int32_t field) const {
    if (field == dayField()) {
        return 31;
    }
    if (field == monthField()) {
        return 12;
    }
    switch (field) {
    case kHourField:
        return 23;
    case kMinuteField:
    case kSecondField:
        return 59;
    default:
        return std::numeric_limits<int32_t>::max();
    }
}

void DateCtrl::AddDigit(TextView key) {
    if (key.size() != 1 || key[0] < u'0' || key[0] > u'9' || !IsCurrentEditable()) {
        return;
    }
    const int32_t field = currentField();
    // The first digit after entering a field replaces its content. The leap flag is saved now
    // because each digit rebuilds `lunar_`, and a month passed through on the way may lose the
    // flag.
    if (fresh()) {
        SetFieldText(field, u"");
        SetFresh(false);
        typedDigits_ = 0;
        typedLeap_ = lunar_.Leap();
    }
    Text text = FieldText(field);
    if (ReadFieldNumber(text)) {
        const auto capacity = static_cast<size_t>(DigitsOf(field));
        text += key;
        // Digits shift in from the right and the oldest falls out: "01" and "3" give "013", cut to
        // "13".
        if (text.size() > capacity) {
            text.erase(0, text.size() - capacity);
        }
        if (text.size() < capacity) {
            text.insert(0, capacity - text.size(), u'0');
        }
        // In the month field "13" is above 12, so its first digit is cleared and "03" remains; the
        // newest digit is the one kept.
        if (FieldValue(text) > Limit(field)) {
            text[0] = u'0';
        }
    } else {
        text = Text(key);
        text.insert(0, static_cast<size_t>(DigitsOf(field)) - 1, u'0');
    }
    SetFieldText(field, text);
    // Count and text must be set before the rebuild, since Fill reads both and the choice of leap
    // flag depends on the count.
    ++typedDigits_;
    typedText_ = text;
    RebuildFromFields();
}

void DateCtrl::ClearCurrentField() {
    if (!IsCurrentEditable()) {
        return;
    }
    // Cleared first, so that Fill shows the rebuilt date and not the text typed before.
    typedDigits_ = 0;
    SetFieldText(currentField(), u"");
    RebuildFromFields();
}

// Reads every field, not just the edited one, so the stored value follows what the row shows.
void DateCtrl::RebuildFromFields() {
    const int32_t year = FieldValue(FieldText(kYearField));
    const int32_t month = FieldValue(FieldText(monthField()));
    const int32_t day = FieldValue(FieldText(dayField()));
    const int32_t hour = FieldValue(FieldText(kHourField));
    const int32_t minute = FieldValue(FieldText(kMinuteField));
    const int32_t second = FieldValue(FieldText(kSecondField));
    if (gregorian_) {
        date_.Set(year, month, day, hour, minute, second);
        Fill();
        return;
    }
    // The leap flag stays where the typed month of the typed year is still
    // leap; elsewhere the ordinary month is meant.
    LunarDate typed(year, month, day, 0, hour, minute, second, typedDigits_ > 0 ? typedLeap_ : lunar_.Leap());
    // A leap month that the calendar cannot find in the typed year is replaced by the ordinary
    // month of the same number.
    if (typed.Leap() != 0 && !LunarCalendar::FindSolar(typed)) {
        typed = LunarDate(year, month, day, 0, hour, minute, second, 0);
    }
    // The trip through the solar date and back stores a lunar date as the calendar itself produces
    // it, not the raw typed numbers.
    lunar_ = LunarCalendar::SolarToLunar(LunarCalendar::LunarToSolar(typed));
    Fill();
}

// Joins the fields as they are shown, so an unfinished entry appears as typed.
Text DateCtrl::RowText() const {
    platform::Text text;
    for (int32_t i = 0; i < fieldCount(); ++i) {
        text += FieldText(i);
    }
    return text;
}

} // namespace quillet
