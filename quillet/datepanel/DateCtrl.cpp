/*
 * Runs a row of thirteen text fields, weekday, date and time with separators between, that shows
 * one moment in either the Gregorian or the lunar calendar. gregorian_ says which calendar is on
 * show; date_ and lunar_ hold the values, and showing one leaves the other as it was. Typing
 * changes a field's text first, then RebuildFromFields reads the editable fields back into a date
 * and the matching Show method rewrites the row, so the text on screen comes from the stored date.
 */
#include "quillet/datepanel/DateCtrl.h"

#include "quillet/datetime/LunarCalendar.h"

#include <array>
#include <limits>
#include <string>

namespace quillet {

using platform::Text;
using platform::TextView;

namespace {

Text Decimal(int64_t value) {
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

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
    // Widened before the sign change, since the lowest int32_t has no positive counterpart. A year
    // of -5 gives -0005, and 12345 stays as it is.
    Text digits = Decimal(year < 0 ? -int64_t{year} : int64_t{year});
    if (digits.size() < 4) {
        digits.insert(0, 4 - digits.size(), u'0');
    }
    return year < 0 ? u"-" + digits : digits;
}

// A field that holds no number counts as 0, and one outside the int32_t range is held at the
// nearest limit.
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

// Indexed by LunarDate::Weekday(), 0 being Sunday.
constexpr const char16_t* kSundayFirstNames[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};

} // namespace

DateCtrl::DateCtrl() = default;
DateCtrl::~DateCtrl() = default;

bool DateCtrl::CreateRow(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id,
                         int32_t scale, platform::Color border) {
    const bool dayFirst = order_ == kDayFirst;
    // The month column takes 16 units and the day column 15 in either order, so the row keeps its
    // total of 147 * scale - 1. order_ has to be set before this call.
    const std::array<int32_t, kFieldCount> widths = {24 * scale,
                                                     4 * scale,
                                                     (dayFirst ? 15 : 16) * scale,
                                                     4 * scale,
                                                     (dayFirst ? 16 : 15) * scale,
                                                     4 * scale,
                                                     26 * scale,
                                                     4 * scale,
                                                     15 * scale,
                                                     2 * scale,
                                                     16 * scale,
                                                     2 * scale,
                                                     15 * scale - 1};
    static constexpr std::array<uint8_t, kFieldCount> kEditable = {0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    static constexpr std::array<int32_t, kFieldCount> kCapacities = {-1, -1, 2,  -1, 2,  -1, 4,
                                                                     -1, 2,  -1, 2,  -1, 2};
    static constexpr std::array<const char16_t*, kFieldCount> kPlaceholders = {
        u"DoW", u"-", u"mm", u"/", u"dd", u"/", u"yyyy", u"-", u"hh", u":", u"mm", u":", u"ss"};
    SetDesign({widths, kEditable, kCapacities, kPlaceholders, kCentred, true, 0}, scale, border);
    gregorian_ = true;
    date_ = DateTime();
    lunar_ = LunarDate();
    if (!CreateControl(rect, parent, id)) {
        return false;
    }
    ShowGregorian(date_);
    return true;
}

void DateCtrl::ShowGregorian(const DateTime& date) {
    date_ = date;
    gregorian_ = true;
    SetFieldText(0, date.WeekdayName());
    SetFieldText(dayField(), TwoDigits(date.Day()));
    SetFieldText(monthField(), TwoDigits(date.Month()));
    SetFieldText(kYearField, YearText(date.Year()));
    SetFieldText(kHourField, TwoDigits(date.Hour()));
    SetFieldText(kMinuteField, TwoDigits(date.Minute()));
    SetFieldText(kSecondField, TwoDigits(date.Second()));
    RedrawAll();
}

void DateCtrl::ShowLunar(const LunarDate& date) {
    lunar_ = date;
    gregorian_ = false;
    const int32_t weekday = date.Weekday();
    // A weekday outside 0 to 6 leaves the field blank rather than reading past the seven names.
    SetFieldText(0, weekday >= 0 && weekday <= 6 ? kSundayFirstNames[weekday] : u"");
    SetFieldText(dayField(), TwoDigits(date.Day()));
    SetFieldText(monthField(), TwoDigits(date.Month()));
    SetFieldText(kYearField, YearText(date.Year()));
    SetFieldText(kHourField, TwoDigits(date.Hour()));
    SetFieldText(kMinuteField, TwoDigits(date.Minute()));
    SetFieldText(kSecondField, TwoDigits(date.Second()));
    RedrawAll();
}

DateTime DateCtrl::GetGregorian() {
    const DateTime before = date_;
    // The copy is there to detect a correction: the row is rewritten only when normalising changed
    // the date and the Gregorian calendar is on show.
    date_.Normalise();
    if (gregorian_ && !(date_ == before)) {
        ShowGregorian(date_);
    }
    return date_;
}

LunarDate DateCtrl::GetLunar() {
    // The check runs on the solar equivalent; if that had to be normalised, the lunar date is
    // derived from it anew.
    DateTime date = LunarCalendar::LunarToSolar(lunar_);
    const DateTime before = date;
    date.Normalise();
    if (!(date == before)) {
        lunar_ = LunarCalendar::SolarToLunar(date);
        if (!gregorian_) {
            ShowLunar(lunar_);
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
        DateTime date = date_;
        date.Normalise();
        ShowLunar(LunarCalendar::SolarToLunar(date));
    } else {
        ShowGregorian(LunarCalendar::LunarToSolar(lunar_));
    }
}

// The day limit is 31 whatever the month, so 31 in a 30-day month gets through here. The year has
// no limit beyond its four digits.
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
    // While the field is fresh, a digit replaces its content; later digits push in from the right.
    if (fresh()) {
        SetFieldText(field, u"");
        SetFresh(false);
    }
    Text text = FieldText(field);
    if (ReadFieldNumber(text)) {
        const size_t capacity = field == kYearField ? 4 : 2;
        // The oldest digit falls off at the left once the field is full: year 2024 and key 7 give
        // 0247.
        text += key;
        if (text.size() > capacity) {
            text.erase(0, text.size() - capacity);
        }
        if (text.size() < capacity) {
            text.insert(0, capacity - text.size(), u'0');
        }
        // Over the limit, the older digit is given up: hour 12 and key 5 make 25, which is above
        // 23, so it becomes 05.
        if (FieldValue(text) > Limit(field)) {
            text[0] = u'0';
        }
    } else {
        text = Text(key);
    }
    SetFieldText(field, text);
    RebuildFromFields();
}

void DateCtrl::ClearCurrentField() {
    if (!IsCurrentEditable()) {
        return;
    }
    // The emptied field reads as 0 in the rebuild.
    SetFieldText(currentField(), u"");
    RebuildFromFields();
}

void DateCtrl::RebuildFromFields() {
    const int32_t year = FieldValue(FieldText(kYearField));
    const int32_t month = FieldValue(FieldText(monthField()));
    const int32_t day = FieldValue(FieldText(dayField()));
    const int32_t hour = FieldValue(FieldText(kHourField));
    const int32_t minute = FieldValue(FieldText(kMinuteField));
    const int32_t second = FieldValue(FieldText(kSecondField));
    if (gregorian_) {
        date_.Set(year, month, day, hour, minute, second);
        ShowGregorian(date_);
        return;
    }
    // A typed lunar date goes to the solar calendar and back, so the row shows what the conversion
    // yields, which need not be what was typed.
    const LunarDate typed(year, month, day, 0, hour, minute, second, 0);
    ShowLunar(LunarCalendar::SolarToLunar(LunarCalendar::LunarToSolar(typed)));
}

// Joins the texts in field order with nothing added; the separators are fields of their own.
Text DateCtrl::RowText() const {
    platform::Text text;
    for (int32_t i = 0; i < fieldCount(); ++i) {
        text += FieldText(i);
    }
    return text;
}

} // namespace quillet
