/*
 * Drives a date row and a span row by calling them directly, with no panel and no pen events in
 * between. A tap selects a number field, digits go to the selected field one at a time, and the
 * checks read back field texts, the whole row text or the held value. Fields count from the left,
 * with separators or unit letters at the odd places and the date row's weekday at 0. A new date
 * row shows the device clock, which the fixture sets to 5 March 2005, 08:07:00.
 */
#include "DateTestDevice.h"
#include "quillet/datepanel/DateCtrl.h"
#include "quillet/datepanel/SpanCtrl.h"
#include "quillet/datetime/LunarCalendar.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {
namespace {

using platform::Point;
using platform::Text;

std::string Utf8(const Text& text) {
    return platform::ToUtf8(text);
}

Point CentreOf(const DateTimeCtrl& control, int32_t field) {
    const platform::Rect rect = control.FieldRect(field);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class DateCtrlTest : public testing::DateTestDevice {
  protected:
    // Each test calls this itself, so the field order is set before the window exists. A failed
    // ASSERT_TRUE in here leaves only this helper; the calling test goes on.
    void Make(int32_t order = DateCtrl::kDayFirst) {
        date_.SetOrder(order);
        ASSERT_TRUE(date_.CreateRow({20, 13, 168, 28}, parent_.Handle(), 1236, 1, platform::Rgb(1, 2, 3)));
    }
    void TapField(int32_t field) { date_.Tap(CentreOf(date_, field)); }
    void Type(const std::u16string& digits) {
        for (char16_t digit : digits) {
            date_.AddDigit(std::u16string(1, digit));
        }
    }
    std::string Field(int32_t field) const { return Utf8(date_.FieldText(field)); }

    DateCtrl date_;
};

TEST_F(DateCtrlTest, StartsAtTheDeviceTimeWithNoFieldSelected) {
    Make();
    EXPECT_EQ(Utf8(date_.RowText()), "Sat-05/03/2005-08:07:00");
    EXPECT_EQ(date_.currentField(), DateTimeCtrl::kNoField);
    Type(u"12");
    EXPECT_EQ(Utf8(date_.RowText()), "Sat-05/03/2005-08:07:00") << "no field, no digits";
}

TEST_F(DateCtrlTest, MonthFirstOrderSwapsTheDayAndMonthFields) {
    Make(DateCtrl::kMonthFirst);
    EXPECT_EQ(Utf8(date_.RowText()), "Sat-03/05/2005-08:07:00");
    EXPECT_EQ(date_.Width(2), 16);
    EXPECT_EQ(date_.Width(4), 15);
    TapField(2);
    Type(u"4");
    EXPECT_EQ(Utf8(date_.RowText()), "Tue-04/05/2005-08:07:00");
}

TEST_F(DateCtrlTest, TapsOnSeparatorsAndTheWeekdaySelectTheirNumber) {
    Make();
    struct Case {
        int32_t tapped;
        int32_t selected;
    };
    // A separator selects the number to its left: 3 gives 2, 11 gives 10. The weekday and the
    // separator after it have no number before them and go to field 2. The last case leaves 12
    // selected, which the check after the loop relies on.
    for (const Case c :
         {Case{0, 2}, Case{1, 2}, Case{3, 2}, Case{5, 4}, Case{7, 6}, Case{11, 10}, Case{12, 12}}) {
        TapField(c.tapped);
        EXPECT_EQ(date_.currentField(), c.selected) << "tap on field " << c.tapped;
        EXPECT_EQ(parent_.tapped, date_.Handle());
    }
    // A tap beside every field tells the parent too but keeps the selection.
    const int32_t taps = parent_.taps;
    // The row is 148 wide, so x 147 is its last column.
    date_.Tap({147, 5});
    EXPECT_EQ(date_.currentField(), 12);
    EXPECT_EQ(parent_.taps, taps + 1);
}

TEST_F(DateCtrlTest, DigitsStayWithinTheFieldLimits) {
    Make();
    // 9 into a fresh month, then 9 again: 99 is over 12 and becomes 09.
    TapField(4);
    Type(u"9");
    EXPECT_EQ(Field(4), "09");
    Type(u"9");
    EXPECT_EQ(Field(4), "09");
    // 3 1 into the day of February 2005 gives its last day.
    Type(u"2");
    // 92 is over 12 as well, so the 2 alone stays. February has to be in place before the day is
    // typed, because it is what cuts 31 to 28.
    EXPECT_EQ(Field(4), "02");
    TapField(2);
    Type(u"3");
    EXPECT_EQ(Field(2), "03");
    Type(u"1");
    EXPECT_EQ(Utf8(date_.RowText()), "Mon-28/02/2005-08:07:00");
    // The year takes four digits, shown with leading zeros.
    TapField(6);
    // The digit typed is the last character of each expected text, so the loop types 2, 0, 0, 4
    // and the year moves left one place per digit.
    for (const char* shown : {"0002", "0020", "0200", "2004"}) {
        Type(std::u16string(1, static_cast<char16_t>(shown[3])));
        EXPECT_EQ(Field(6), shown);
    }
    TapField(8);
    Type(u"25");
    EXPECT_EQ(Field(8), "05") << "25 is over 23";
    TapField(10);
    Type(u"7");
    Type(u"3");
    EXPECT_EQ(Field(10), "03") << "the last two digits count; 73 is over 59";
}

TEST_F(DateCtrlTest, AFieldBeingTypedKeepsItsLeadingZeros) {
    // Digits typed into a fresh field, the field's text after each, and the
    // row once the field is complete or left.
    const struct {
        int32_t field;
        const char16_t* digits;
        std::vector<std::string> shown;
        const char* row;
    } cases[] = {
        {2, u"05", {"00", "05"}, "Sat-05/03/2005-08:07:00"},
        {2, u"0", {"00"}, "Tue-01/03/2005-08:07:00"},
        {4, u"09", {"00", "09"}, "Mon-05/09/2005-08:07:00"},
        {6, u"0005", {"0000", "0000", "0000", "0005"}, "Sat-05/03/0005-08:07:00"},
        {6, u"020", {"0000", "0002", "0020"}, "Thu-05/03/0020-08:07:00"},
        {8, u"07", {"00", "07"}, "Sat-05/03/2005-07:07:00"},
    };
    for (const auto& c : cases) {
        date_.Destroy();
        Make();
        TapField(c.field);
        for (size_t i = 0; i < c.shown.size(); ++i) {
            date_.AddDigit(std::u16string(1, c.digits[i]));
            EXPECT_EQ(Field(c.field), c.shown[i]) << Utf8(c.digits) << " digit " << i;
        }
        // Selecting another field ends the typing. Only then does a day left at 00 become 01; a
        // year typed as 020 stays year 20.
        TapField(c.field == 12 ? 10 : 12);
        EXPECT_EQ(Utf8(date_.RowText()), c.row) << Utf8(c.digits);
    }
}

TEST_F(DateCtrlTest, ClearingAFieldRebuildsTheDateFromZero) {
    Make();
    TapField(2);
    date_.ClearCurrentField();
    EXPECT_EQ(Field(2), "01");
    TapField(6);
    date_.ClearCurrentField();
    EXPECT_EQ(Field(6), "0000");
    // The held year has to be looked at before GetGregorian, which lifts the year in the row as
    // well as in its result.
    EXPECT_EQ(date_.heldDate().Year(), 0);
    // Normalising on get lifts the year to 1 and shows it.
    EXPECT_EQ(date_.GetGregorian().Year(), 1);
    EXPECT_EQ(Field(6), "0001");
}

TEST_F(DateCtrlTest, LeavingAFieldPadsItToItsCapacity) {
    Make();
    TapField(6);
    date_.SetFieldText(6, u"5");
    TapField(8);
    EXPECT_EQ(Field(6), "0005");
    TapField(8);
    date_.SetFieldText(8, u"7");
    TapField(8);
    EXPECT_EQ(Field(8), "7") << "a field is padded only when the selection leaves it";
}

TEST_F(DateCtrlTest, LunarRowsShowAndEditTheLunarDate) {
    Make();
    date_.ShowGregorian(DateTime(2006, 8, 24, 9, 0, 0));
    date_.ToggleCalendar();
    ASSERT_FALSE(date_.IsGregorian());
    // The arguments are year, month, day, weekday, hour, minute, second and leap flag. The row
    // text does not show the leap flag, so the held date is compared too.
    EXPECT_EQ(date_.heldLunar(), LunarDate(2006, 7, 1, 4, 9, 0, 0, 1)) << "1 leap 7 2006, a Thursday";
    EXPECT_EQ(Utf8(date_.RowText()), "Thu-01/07/2006-09:00:00");
    // Editing keeps the leap flag while the month is the leap one: day 2 of
    // the leap seventh month is 25 August 2006 (not 26 July).
    TapField(2);
    Type(u"2");
    EXPECT_EQ(date_.heldLunar().Leap(), 1);
    EXPECT_EQ(LunarCalendar::LunarToSolar(date_.heldLunar()), DateTime(2006, 8, 25, 9, 0, 0));
    TapField(6);
    // Typed digit by digit, the year goes through 2, 20 and 200 before it is 2006 again, and the
    // leap flag has to outlast those steps.
    Type(u"2006");
    EXPECT_EQ(date_.heldLunar().Leap(), 1) << "the year edited, the month still leap";
    TapField(4);
    Type(u"07");
    EXPECT_EQ(date_.heldLunar().Leap(), 1) << "the month typed again";
    EXPECT_EQ(LunarCalendar::LunarToSolar(date_.heldLunar()), DateTime(2006, 8, 25, 9, 0, 0));
    // A month without a leap one that year is the ordinary month: 2 8 2006.
    TapField(2);
    TapField(4);
    Type(u"08");
    EXPECT_EQ(date_.heldLunar().Leap(), 0);
    EXPECT_EQ(LunarCalendar::LunarToSolar(date_.heldLunar()), DateTime(2006, 9, 23, 9, 0, 0));
    // Day 30 of the 29-day month 1 of 2005 rolls into month 2.
    date_.ShowLunar(LunarCalendar::SolarToLunar(DateTime(2005, 2, 9, 9, 0, 0)));
    TapField(2);
    Type(u"30");
    EXPECT_EQ(Field(2), "01");
    EXPECT_EQ(Field(4), "02");
    date_.ToggleCalendar();
    EXPECT_TRUE(date_.IsGregorian());
    EXPECT_EQ(Utf8(date_.RowText()), "Thu-10/03/2005-09:00:00");
}

TEST_F(DateCtrlTest, ExtremeYearsNeverBreakTheRow) {
    Make();
    for (bool lunar : {false, true}) {
        date_.ShowGregorian(DateTime(2005, 1, 1));
        if (lunar) {
            date_.ToggleCalendar();
        }
        TapField(6);
        Type(u"0000");
        Type(u"9999");
        TapField(4);
        Type(u"12");
        TapField(2);
        Type(u"31");
        if (!lunar) {
            EXPECT_EQ(Utf8(date_.RowText()), "Fri-31/12/9999-00:00:00");
        }
        // The results are dropped: these conversions, and the two toggles from year 0 below, only
        // have to get through. Two toggles also leave the row in the calendar it had.
        date_.GetGregorian();
        date_.GetLunar();
        TapField(6);
        Type(u"0");
        date_.ToggleCalendar();
        date_.ToggleCalendar();
    }
    // A date past year 9999 shows all its digits; typing starts the year anew.
    date_.ShowGregorian(DateTime(123456, 1, 1));
    EXPECT_EQ(Field(6), "123456");
    TapField(8);
    TapField(6);
    Type(u"1");
    EXPECT_EQ(Field(6), "0001");
}

class SpanCtrlTest : public testing::DateTestDevice {
  protected:
    void SetUp() override {
        ASSERT_TRUE(span_.CreateRow({20, 40, 168, 54}, parent_.Handle(), 1237, 1, platform::Rgb(1, 2, 3)));
    }
    void TapField(int32_t field) { span_.Tap(CentreOf(span_, field)); }
    void Type(const std::u16string& digits) {
        for (char16_t digit : digits) {
            span_.AddDigit(std::u16string(1, digit));
        }
    }
    // Joins numbers and unit letters from the first shown field on, leaving hidden units out.
    // RowText gives the spelled-out form, as in "26 hours" for 26h.
    std::string Shown() const {
        std::string shown;
        for (int32_t field = span_.firstShownField(); field < span_.fieldCount(); ++field) {
            shown += Utf8(span_.FieldText(field));
        }
        return shown;
    }

    SpanCtrl span_;
};

TEST_F(SpanCtrlTest, DaysKeepTheirDigitsOtherFieldsStartAnew) {
    TapField(0);
    Type(u"12");
    TapField(2);
    Type(u"12");
    TapField(0);
    Type(u"3");
    TapField(2);
    Type(u"3");
    EXPECT_EQ(Shown(), "123d3h0m0s");
    // A renewed tap keeps the digits of the days, so 12 and 3 make 123, while the hours start
    // again and hold 3. The fifth argument is the unit mode.
    EXPECT_EQ(span_.GetValue(), TimeSpan(123, 3, 0, 0, 0));
    // A tap on a unit letter selects the number before it; nothing is padded.
    TapField(5);
    EXPECT_EQ(span_.currentField(), 4);
    EXPECT_EQ(Utf8(span_.FieldText(2)), "3");
}

TEST_F(SpanCtrlTest, AFullFieldIgnoresDigitsAndAClearedOneKeepsItsAmount) {
    TapField(6);
    Type(u"1234567");
    EXPECT_EQ(Utf8(span_.FieldText(6)), "12345");
    // Clearing empties the text but not the amount: GetValue still gives 12345 until the next
    // digit starts the field again at 7.
    span_.ClearCurrentField();
    EXPECT_EQ(Utf8(span_.FieldText(6)), "");
    EXPECT_EQ(span_.GetValue().Seconds(), 12345);
    Type(u"7");
    EXPECT_EQ(span_.GetValue().Seconds(), 7);
}

TEST_F(SpanCtrlTest, UnitCyclesShowTheSameSpanInEveryMode) {
    span_.SetValue(TimeSpan(1, 2, 3, 4));
    EXPECT_EQ(span_.currentField(), DateTimeCtrl::kNoField);
    // Each text is the same 93784 seconds: 1 day 2 hours are 26 hours, 26 * 60 + 3 are 1563
    // minutes, and 1563 * 60 + 4 are 93784 seconds. The fourth step wraps round to mode 0.
    const char* const shown[] = {"26h3m4s", "1563m4s", "93784s", "1d2h3m4s"};
    const int32_t first[] = {2, 4, 6, 0};
    for (int i = 0; i < 4; ++i) {
        span_.NextUnit();
        EXPECT_EQ(Shown(), shown[i]);
        EXPECT_EQ(span_.firstShownField(), first[i]);
        EXPECT_EQ(span_.unitMode(), (i + 1) % 4);
        EXPECT_GE(span_.currentField(), first[i]);
    }
    EXPECT_EQ(span_.currentField(), 6) << "raised to the first shown field, never lowered";
    // The hidden fields' room goes to the shown numbers.
    span_.NextUnit();
    // Hiding the days frees 36, shared by the three numbers still shown. The hours grow from 30 to
    // 42 and their unit letter keeps its 6.
    EXPECT_EQ(span_.Width(2), 30 + 36 / 3);
    EXPECT_EQ(span_.Width(3), 6);
    EXPECT_EQ(span_.FieldRect(2).left, 1);
    const int32_t eight = span_.font()->TextWidth(u"8");
    // In this widened field the capacity is how many 8s of the row's font fit side by side,
    // rounded down.
    EXPECT_EQ(span_.Capacity(2), span_.Width(2) / eight);
    EXPECT_EQ(Utf8(span_.RowText()), "26 hours, 3 minutes, 4 seconds");
}

TEST_F(SpanCtrlTest, AFullCycleOfUnitsGivesBackTheDesignedCapacities) {
    for (int32_t field : {0, 2, 4, 6}) {
        EXPECT_EQ(span_.Capacity(field), 5);
    }
    // Widened fields get a capacity measured from their width, so the return to mode 0 has to
    // bring back the designed 5 and not another measured number.
    for (int i = 0; i < 4; ++i) {
        span_.NextUnit();
    }
    ASSERT_EQ(span_.unitMode(), 0);
    for (int32_t field : {0, 2, 4, 6}) {
        EXPECT_EQ(span_.Capacity(field), 5) << "field " << field;
    }
    TapField(0);
    Type(u"123456");
    EXPECT_EQ(Utf8(span_.FieldText(0)), "12345");
}

TEST_F(SpanCtrlTest, AClearedFieldSendsTheAmountItKeeps) {
    span_.SetValue(TimeSpan(123, 3, 2, 0));
    TapField(4);
    span_.ClearCurrentField();
    EXPECT_EQ(Utf8(span_.FieldText(4)), "");
    EXPECT_EQ(Utf8(span_.RowText()), "123 days, 3 hours, 2 minutes, 0 second");
}

TEST_F(SpanCtrlTest, AWidenedFieldTakesNoMoreDigitsThanItsValueHolds) {
    for (int i = 0; i < 3; ++i) {
        span_.NextUnit();
    }
    ASSERT_EQ(span_.unitMode(), 3);
    EXPECT_EQ(span_.Capacity(6), DateTimeCtrl::kMostDigits);
    TapField(6);
    Type(u"99999999999999999999");
    // 18 nines fit a signed 64-bit number and 19 would not, so the last two of the 20 typed digits
    // are ignored.
    EXPECT_EQ(Utf8(span_.FieldText(6)), std::string(18, '9'));
    const TimeSpan value = span_.GetValue();
    EXPECT_EQ(value.Seconds(), 999999999999999999);
    // Adding an empty span takes the amount through the arithmetic, where a loss would show that
    // the seconds field alone could hide.
    EXPECT_EQ((value + TimeSpan()).TotalSeconds(), 999999999999999999) << "what is shown is computed";
}

TEST_F(SpanCtrlTest, ARestoredRowComesBackInItsUnitMode) {
    for (uint8_t mode = 0; mode < TimeSpan::kUnitModes; ++mode) {
        SpanCtrl row;
        ASSERT_TRUE(row.CreateRow({20, 66, 168, 80}, parent_.Handle(), 1238, 1, platform::Rgb(1, 2, 3)));
        // The mode changes only how the span is split among the fields, so the total stays 93784.
        // Each step hides one more number and its letter, hence 2 * mode.
        row.Restore(TimeSpan(1, 2, 3, 4, mode));
        EXPECT_EQ(row.unitMode(), mode);
        EXPECT_EQ(row.GetValue().TotalSeconds(), 93784);
        EXPECT_EQ(row.firstShownField(), 2 * mode);
        row.Destroy();
    }
}

TEST_F(SpanCtrlTest, NumbersWiderThanTheirFieldAreDrawnSmallerNotCut) {
    // 36525 and 731946 days, and a five-digit year in a date row.
    for (const char16_t* days : {u"36525", u"731946", u"12"}) {
        span_.SetFieldText(0, days);
        const std::shared_ptr<const platform::Font> font = span_.FieldFont(0);
        const int32_t width = font->TextWidth(days);
        EXPECT_LE(width, span_.Width(0) + 2) << Utf8(days);
        // Measuring in the row's own font tells which case applies. The 2 is how far a number may
        // exceed its field's width and still keep that font.
        if (span_.font()->TextWidth(days) > span_.Width(0) + 2) {
            EXPECT_LT(font->spec().height, span_.font()->spec().height) << Utf8(days);
        } else {
            // Pointers are compared here, so it has to be the same font object, not just one of
            // equal size.
            EXPECT_EQ(font, span_.font()) << "a number that fits keeps the row's font";
        }
    }
    DateCtrl date;
    ASSERT_TRUE(date.CreateRow({20, 13, 168, 28}, parent_.Handle(), 1236, 1, platform::Rgb(1, 2, 3)));
    date.ShowGregorian(DateTime(17749, 1, 1));
    EXPECT_EQ(Utf8(date.FieldText(DateCtrl::kYearField)), "17749");
    EXPECT_LE(date.FieldFont(DateCtrl::kYearField)->TextWidth(u"17749"),
              date.Width(DateCtrl::kYearField) + 2);
    date.ShowGregorian(DateTime(2005, 1, 1));
    EXPECT_EQ(date.FieldFont(DateCtrl::kYearField), date.font()) << "four digits keep the row's font";
    date.Destroy();
}

TEST_F(SpanCtrlTest, TextFormTakesThePluralFromTwoOn) {
    span_.SetValue(TimeSpan(1, 2, 0, 5));
    // Zero takes the singular as one does: 0 minute, 1 day, but 2 hours.
    EXPECT_EQ(Utf8(span_.RowText()), "1 day, 2 hours, 0 minute, 5 seconds");
}

TEST_F(SpanCtrlTest, AmountsBeyondThirtyTwoBitsStayWhole) {
    for (int i = 0; i < 3; ++i) {
        span_.NextUnit();
    }
    ASSERT_EQ(span_.unitMode(), 3);
    TapField(6);
    // 2 to the power 32 is 4294967296, ten digits long, so eleven nines are enough to pass it.
    ASSERT_GE(span_.Capacity(6), 11);
    Type(u"99999999999999999999999");
    const TimeSpan value = span_.GetValue();
    EXPECT_GT(value.Seconds(), int64_t{1} << 32);
    span_.NextUnit();
    EXPECT_EQ(span_.unitMode(), 0);
    EXPECT_GT(span_.GetValue().Days(), 0);
    span_.SetValue(TimeSpan(0, 0, 0, int64_t{5000000000}));
    // 57870 days are 4999968000 seconds. The other 32000 are 8 hours, 53 minutes and 20 seconds,
    // and the four fields together have to give the whole total back.
    EXPECT_EQ(Utf8(span_.FieldText(0)), "57870");
    EXPECT_EQ(span_.GetValue().TotalSeconds(), int64_t{5000000000});
}

} // namespace
} // namespace quillet
