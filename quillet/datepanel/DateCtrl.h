// A date row: weekday, day, month, year and time in 13 fields, such as
// Sat-05/03/2005-08:07:00, in day-first or month-first order. It holds a
// Gregorian date or a lunar one and shows whichever its calendar is. Digits
// go into the current field within its limits (day 31, month 12, hour 23,
// minute and second 59) and the whole value is rebuilt from the fields at
// once, clamped to a real date; a lunar value is rebuilt through the
// Gregorian calendar, so an impossible lunar day rolls into the next month;
// its leap flag stays wherever the edited month still has a leap month.
//
// A field being typed shows the digits as typed until it has all its digits
// or is left, so that 0 then 5 is the 5th (not day 0 made the 1st, then 15)
// and 0, 0, 0, 5 the year 5; the value is rebuilt at every digit all the
// same, and the field shows it again once complete or left.
#pragma once

#include "platform/Color.h"
#include "quillet/datepanel/DateTimeCtrl.h"
#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarDate.h"

#include <cstdint>

namespace quillet {

class DateCtrl : public DateTimeCtrl {
  public:
    DateCtrl(const DateCtrl&) = delete;
    DateCtrl& operator=(const DateCtrl&) = delete;
    static constexpr int32_t kFieldCount = 13;
    static constexpr int32_t kYearField = 6;
    static constexpr int32_t kHourField = 8;
    static constexpr int32_t kMinuteField = 10;
    static constexpr int32_t kSecondField = 12;
    // Orders: day before month ("European") or month before day.
    static constexpr int32_t kMonthFirst = 0;
    static constexpr int32_t kDayFirst = 1;

    DateCtrl();
    ~DateCtrl() override;

    // Before the window is created.
    void SetOrder(int32_t order) { order_ = order == kMonthFirst ? kMonthFirst : kDayFirst; }
    int32_t order() const { return order_; }
    int32_t dayField() const { return order_ == kDayFirst ? 2 : 4; }
    int32_t monthField() const { return order_ == kDayFirst ? 4 : 2; }

    // Configures the fields for the display factor, creates the window and
    // shows the current local time in the Gregorian calendar.
    bool CreateRow(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id, double factor,
                   platform::Color border);

    bool IsGregorian() const { return gregorian_; }
    void ShowGregorian(const DateTime& date);
    // The leap flag is kept but not shown.
    void ShowLunar(const LunarDate& date);
    // The held date normalised (and shown again when that changed it).
    DateTime GetGregorian();
    // The held lunar date, made valid through the Gregorian calendar.
    LunarDate GetLunar();
    // Now, in the Gregorian or the lunar calendar.
    void SetToday(bool gregorian);
    void ToggleCalendar();
    // One digit "0".."9" into the current field; anything else is ignored.
    void AddDigit(platform::TextView key);
    // Empties the current field and rebuilds the value, so an emptied day or
    // month becomes 1, hour, minute or second 0 and a year 0.
    void ClearCurrentField() override;
    // All 13 field texts joined.
    platform::Text RowText() const;

    const DateTime& heldDate() const { return date_; }
    const LunarDate& heldLunar() const { return lunar_; }

  protected:
    void OnFieldLeft(int32_t field) override;

  private:
    int32_t Limit(int32_t field) const;
    // The digits the field is written with: 4 for the year, else 2.
    int32_t DigitsOf(int32_t field) const { return field == kYearField ? 4 : 2; }
    // Writes the held value, in its calendar, into the fields; a field
    // being typed keeps its typed text.
    void Fill();
    // Reads the number fields into the held value and shows it again.
    void RebuildFromFields();

    int32_t order_ = kDayFirst;
    bool gregorian_ = true;
    DateTime date_;
    LunarDate lunar_;
    // Digits typed into the current field since it was entered, and the
    // field's text as they made it.
    int32_t typedDigits_ = 0;
    platform::Text typedText_;
    // The lunar leap flag when the field was entered, which the digits of a
    // month typed as 0 then 7 must not lose on the way.
    int32_t typedLeap_ = 0;
};

} // namespace quillet
