/*
 * Drives a date panel entirely through taps at fixed points of the 240 x 80 design and reads back
 * what its From, Interval and To rows hold or send. The fixture makes the panel from a key table
 * shared by all its users, so it resets that table around each test. Sent text and mode requests
 * come back through the host double, message boxes through Boxes(), and stored rows through
 * State(). Most tests type rows, tap a compute key and compare row texts; the last ones plant
 * saved state, tap at random and inspect the drawn pixels.
 */
#include "quillet/datepanel/DatePanel.h"

#include "PanelTestDevice.h"
#include "platform/Bitmap.h"
#include "platform/DrawingContext.h"
#include "quillet/datepanel/DateLayout.h"
#include "quillet/datetime/LunarCalendar.h"

#include <string>
#include <tuple>

namespace quillet {
namespace {

using platform::Point;

// Points of the 240 x 80 design.
constexpr int32_t kFromY = 20, kIntervalY = 47, kToY = 73;
// These hit the named fields while a row shows the day first; in a month-first row 56 would land
// on the month and 76 on the day.
constexpr int32_t kDateFieldX[] = {56, 76, 101, 125, 143, 160}; // day, month, year, hour, minute, second
// The index is the digit itself, so 7 is the key at {176, 10}; 0 sits alone in the bottom row
// beside the sign and point keys.
constexpr Point kDigitKeys[] = {{176, 70}, {176, 50}, {194, 50}, {212, 50}, {176, 30},
                                {194, 30}, {212, 30}, {176, 10}, {194, 10}, {212, 10}};
constexpr Point kClear{230, 10}, kSend{230, 70};
constexpr Point kFromToday{58, 6}, kFromCalendar{133, 6}, kComputeFrom{155, 6};
constexpr Point kIntervalUnit{133, 33}, kComputeInterval{155, 33};
constexpr Point kToToday{58, 59}, kToCalendar{133, 59}, kComputeTo{155, 59};

class DatePanelTest : public testing::PanelTestDevice {
  protected:
    // The host, the saved state and the border are handed over before Make. Tests later change the
    // saved state and the Recreating flag through State() and expect the next Make to see the
    // change.
    void SetUp() override {
        // The table is global and the calendar keys change its glyph frames, so each test starts
        // from a fresh copy of the design.
        date_layout::Table() = date_layout::DesignTable();
        panel_.SetHost(&host_);
        panel_.SetSaved(State().Panels.Date, State().Panels.Recreating);
        panel_.SetBorder(platform::Rgb(110, 140, 200));
        ASSERT_TRUE(Make());
    }
    // The panel goes before the table is reset, so the table is not replaced under a living panel.
    void TearDown() override {
        panel_.Destroy();
        date_layout::Table() = date_layout::DesignTable();
    }
    // Also called by tests after Destroy, to make the window again on the same panel object.
    bool Make() {
        return MakePanel(panel_, date_layout::Table(), date_layout::kFaceElements,
                         date_layout::kStripElements);
    }

    // Expects decimal digits and nothing else, since each character less '0' indexes the key array
    // unchecked.
    void Digits(const std::string& digits) {
        for (char digit : digits) {
            Tap(kDigitKeys[digit - '0']);
        }
    }
    // "d m y h m s" into a date row, field by field, as a user types them
    // (a leading 0 would count: 0 then 5 in a day field gives 15).
    void TypeDate(int32_t rowY, const std::string& fields) {
        // For "1 3 2005 10 0 0" the first pass taps x 56 and types "1", the second taps x 76 and
        // types "3". The last field finds no blank and takes the rest; with fewer than six fields
        // the remaining ones are tapped but get no digits.
        size_t at = 0;
        for (int32_t x : kDateFieldX) {
            const size_t end = fields.find(' ', at);
            Tap({x, rowY});
            Digits(fields.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? fields.size() : end + 1;
        }
    }
    // Tapping the row's label at x 30 makes that row active without touching a field, and the row
    // stays active afterwards. Earlier texts are cleared first, so an empty result means that this
    // tap on Send sent nothing.
    std::string Sent(int32_t rowY) {
        Tap({30, rowY});
        host_.sent.clear();
        Tap(kSend);
        return host_.sent.empty() ? "" : host_.sent.back();
    }

    DatePanel panel_;
};

TEST_F(DatePanelTest, StartsAtTheDeviceTimeWithFromActive) {
    EXPECT_EQ(platform::ToUtf8(panel_.from().RowText()), "Sat-05/03/2005-08:07:00");
    EXPECT_EQ(platform::ToUtf8(panel_.to().RowText()), "Sat-05/03/2005-08:07:00");
    EXPECT_EQ(platform::ToUtf8(panel_.interval().RowText()), "0 day, 0 hour, 0 minute, 0 second");
    EXPECT_EQ(panel_.activeRow(), panel_row::From);
    EXPECT_TRUE(panel_.from().active());
    EXPECT_FALSE(panel_.to().active());
    EXPECT_EQ(device_.windows().GetWindowName(panel_.from().Handle()), u"DateTimeCtrl");
    EXPECT_EQ(device_.windows().GetId(panel_.to().Handle()), DatePanel::kToId);
}

// From the 1st at 10:00 to the 3rd at 9:30 is two calendar days less half an hour, hence 1 day, 23
// hours and 30 minutes.
TEST_F(DatePanelTest, TheIntervalBorrowsADayWhenTheTimeOfDayIsEarlier) {
    TypeDate(kFromY, "1 3 2005 10 0 0");
    TypeDate(kToY, "3 3 2005 9 30 0");
    Tap(kComputeInterval);
    EXPECT_EQ(Sent(kIntervalY), "1 day, 23 hours, 30 minutes, 0 second");
    // Three taps step the display from days through hours and minutes to seconds; the value stays
    // 47.5 hours, and 47.5 x 3600 = 171000.
    for (int i = 0; i < 3; ++i) {
        Tap(kIntervalUnit);
    }
    EXPECT_EQ(Sent(kIntervalY), "171000 seconds");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(DatePanelTest, AnEarlierToGivesAZeroIntervalAndTheMessage) {
    TypeDate(kFromY, "5 1 2005 10 0 0");
    TypeDate(kToY, "5 3 2005 8 0 0");
    Tap(kComputeInterval);
    // 5 January to 5 March 2005 is 26 + 28 + 5 = 59 days, less the two hours from 10:00 back to
    // 8:00.
    EXPECT_EQ(Sent(kIntervalY), "58 days, 22 hours, 0 minute, 0 second");
    TypeDate(kFromY, "5 3 2005 8 0 0");
    TypeDate(kToY, "5 1 2005 10 0 0");
    Tap(kComputeInterval);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The \"To\" date occured ealier than the \"From\" one!"});
    EXPECT_EQ(Sent(kIntervalY), "0 day, 0 hour, 0 minute, 0 second");
    // Equal dates give zero without a message.
    TypeDate(kToY, "5 3 2005 8 0 0");
    Tap(kComputeInterval);
    // Boxes() still holds the message from the reversed dates, so a count of one means that equal
    // dates added none.
    EXPECT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Sent(kIntervalY), "0 day, 0 hour, 0 minute, 0 second");
}

TEST_F(DatePanelTest, ToAndFromFollowFromTheOtherDateAndTheInterval) {
    TypeDate(kFromY, "31 12 2005 23 0 0");
    // x 72 is the hours field of the interval, so 23:00 on 31 December plus 1 hour crosses into
    // the new year.
    Tap({72, kIntervalY});
    Digits("1");
    Tap(kComputeTo);
    EXPECT_EQ(Sent(kToY), "Sun-01/01/2006-00:00:00");
    // With To lunar the result shows in the lunar calendar.
    Tap(kToCalendar);
    EXPECT_EQ(panel_.keys()[date_layout::key::ToCalendar].glyph.frame, date_layout::kLunarImage);
    Tap(kComputeTo);
    // 1 January 2006 is the 2nd day of the 12th lunar month of 2005; the weekday stays Sunday
    // because the day itself is the same.
    EXPECT_EQ(Sent(kToY), "Sun-02/12/2005-00:00:00");
    // And From lunar too: From = To - Interval, back across the year end.
    Tap(kFromCalendar);
    Tap({72, kIntervalY});
    // Tapping the field again starts a new number, so this gives 2 hours and not 12. Midnight on 1
    // January less 2 hours is 22:00 on 31 December.
    Digits("2");
    Tap(kComputeFrom);
    EXPECT_EQ(LunarCalendar::LunarToSolar(panel_.from().heldLunar()), DateTime(2005, 12, 31, 22, 0, 0));
    EXPECT_EQ(Sent(kFromY), "Sat-01/12/2005-22:00:00");
}

TEST_F(DatePanelTest, SendAndTodayUseTheRowAndTheDeviceClock) {
    EXPECT_EQ(Sent(kFromY), "Sat-05/03/2005-08:07:00");
    // The clock moves after the rows were filled, so the new time can reach a row only through its
    // Today key.
    ASSERT_TRUE(device_.clock().SetLocalTime({2006, 1, 29, 12, 30, 15}));
    Tap(kToToday);
    EXPECT_EQ(Sent(kToY), "Sun-29/01/2006-12:30:15");
    Tap(kFromCalendar);
    Tap(kFromToday);
    EXPECT_EQ(Sent(kFromY), "Sun-01/01/2006-12:30:15") << "29 January 2006 is lunar new year";
}

TEST_F(DatePanelTest, ClearingAToFieldLeavesALunarFromAlone) {
    Tap(kFromCalendar);
    const std::string from = platform::ToUtf8(panel_.from().RowText());
    // Clear acts on the tapped day field and sets it to 1, its lowest value, while month, year and
    // time stay.
    Tap({kDateFieldX[0], kToY});
    Tap(kClear);
    EXPECT_EQ(platform::ToUtf8(panel_.to().RowText()), "Tue-01/03/2005-08:07:00");
    EXPECT_EQ(platform::ToUtf8(panel_.from().RowText()), from);
    EXPECT_FALSE(panel_.from().IsGregorian());
}

TEST_F(DatePanelTest, SwitchKeysAskTheHost) {
    for (Point key : {Point{10, 10}, Point{10, 30}, Point{10, 50}, Point{10, 70}, Point{230, 40}}) {
        Tap(key);
    }
    // The whole list is compared, so a missing, doubled or reordered request fails as well as a
    // wrong mode.
    EXPECT_EQ(host_.modes, (std::vector<int32_t>{1, 4, 3, 2, 7}));
    // The sign and point keys do nothing.
    Tap({194, 70});
    Tap({212, 70});
    EXPECT_EQ(platform::ToUtf8(panel_.from().RowText()), "Sat-05/03/2005-08:07:00");
}

TEST_F(DatePanelTest, AWindowMadeAgainWhileRecreatingRestoresTheRows) {
    TypeDate(kFromY, "1 3 2005 10 0 0");
    Tap(kToCalendar);
    Tap({72, kIntervalY});
    Digits("5");
    Tap(kIntervalUnit);
    const std::string to = platform::ToUtf8(panel_.to().RowText());
    panel_.Destroy();
    // The shared table must be back on the Gregorian picture here; otherwise the lunar picture
    // expected after Make could be a leftover and not the restored state.
    EXPECT_EQ(date_layout::Table().keys()[date_layout::key::ToCalendar].glyph.frame,
              date_layout::kGregorianImage);
    State().Panels.Recreating = true;
    ASSERT_TRUE(Make());
    // The flag covers a single Make. Left set, it would turn the fresh start further down into
    // another restore.
    State().Panels.Recreating = false;
    EXPECT_EQ(platform::ToUtf8(panel_.from().RowText()), "Tue-01/03/2005-10:00:00");
    EXPECT_EQ(platform::ToUtf8(panel_.to().RowText()), to);
    EXPECT_TRUE(panel_.toLunar());
    EXPECT_EQ(panel_.keys()[date_layout::key::ToCalendar].glyph.frame, date_layout::kLunarImage);
    // Five hours were typed before the unit key was tapped, and changing the unit must not change
    // the stored value.
    EXPECT_EQ(panel_.interval().GetValue().TotalSeconds(), 5 * 3600);
    EXPECT_EQ(panel_.activeRow(), panel_row::Interval);
    // A fresh start begins at now again, From active, both rows Gregorian.
    panel_.Destroy();
    ASSERT_TRUE(Make());
    EXPECT_EQ(platform::ToUtf8(panel_.from().RowText()), "Sat-05/03/2005-08:07:00");
    EXPECT_FALSE(panel_.toLunar());
    EXPECT_EQ(panel_.activeRow(), panel_row::From);
}

TEST_F(DatePanelTest, ComputingAcrossTheEndsOfTheDateRangeStaysDefined) {
    Tap({36, kIntervalY});
    Digits("99999");
    for (int i = 0; i < 3; ++i) {
        Tap(kIntervalUnit);
        Tap({146, kIntervalY});
        // Twenty-two nines exceed what 64 bits can hold (about 1.8 x 10^19), so accumulating the
        // digits must be bounded in every unit.
        Digits("9999999999999999999999");
    }
    TypeDate(kFromY, "31 12 9999 23 59 59");
    Tap(kComputeTo);
    Tap(kComputeFrom);
    Tap(kToCalendar);
    Tap(kComputeTo);
    Tap(kComputeInterval);
    TypeDate(kFromY, "1 1 0 0 0 0");
    Tap(kComputeFrom);
    Tap(kComputeInterval);
    // No computed value is pinned for these extremes; the test asks that the arithmetic and the
    // lunar conversion get through them with the panel still there.
    EXPECT_TRUE(panel_.Exists());
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

class DatePanelOrderTest : public DatePanelTest {
  protected:
    void SetUp() override {
        // The style is set before the base fixture makes the panel, so the rows are created with
        // it in force.
        ModulePreferences().NumberStyle = u"US";
        DatePanelTest::SetUp();
    }
};

TEST_F(DatePanelOrderTest, TheUsStyleShowsTheMonthFirst) {
    EXPECT_EQ(panel_.from().order(), DateCtrl::kMonthFirst);
    EXPECT_EQ(platform::ToUtf8(panel_.to().RowText()), "Sat-03/05/2005-08:07:00");
}

TEST_F(DatePanelTest, ALunarRowOnAMonthThatDoesNotExistReadsAsNow) {
    // The panel is destroyed before the saved rows are planted, so its own rows cannot overwrite
    // them.
    panel_.Destroy();
    DatePanelState& saved = State().Panels.Date;
    saved.FromLunar = 1;
    saved.FromLunarDate = LunarDate(2005, 3, 1, 1); // 2005 has no leap month
    saved.Interval = TimeSpan(0, 1, 0, 0);
    State().Panels.Recreating = true;
    ASSERT_TRUE(Make());
    State().Panels.Recreating = false;
    Tap(kComputeTo);
    // The invalid lunar From reads as the device time, 08:07 on 5 March 2005, and the planted
    // interval of 1 hour gives 09:07.
    EXPECT_EQ(panel_.to().heldDate(), DateTime(2005, 3, 5, 9, 7, 0));
}

// Any sequence of taps on the keys and the rows, with the sanitizers
// watching: no crash, no undefined behaviour, every row still readable.
TEST_F(DatePanelTest, RandomTapsNeverBreakThePanel) {
    std::vector<Point> points = {kClear,       kSend,         kFromToday,       kFromCalendar,
                                 kComputeFrom, kIntervalUnit, kComputeInterval, kToToday,
                                 kToCalendar,  kComputeTo,    {230, 40}};
    // Digits go in twice to make typing likelier among the 82 points: 11 keys, 20 digit entries
    // and 51 places on the rows.
    for (Point digit : kDigitKeys) {
        points.push_back(digit);
        points.push_back(digit);
    }
    for (int32_t y : {kFromY, kIntervalY, kToY}) {
        // x runs from 22 to 166, 17 places a row, stopping just inside the frame line at 167.
        for (int32_t x = 22; x < 167; x += 9) {
            points.push_back({x, y});
        }
    }
    uint32_t state = 12345;
    for (int i = 0; i < 1500; ++i) {
        // Unsigned arithmetic wraps by definition, and the fixed seed repeats the same taps on
        // each run, so a failure can be reproduced. The shift drops the low bits, which repeat
        // quickly in such a generator.
        state = state * 1103515245u + 12345u;
        Tap(points[(state >> 8) % points.size()]);
    }
    EXPECT_TRUE(panel_.Exists());
    EXPECT_FALSE(panel_.from().RowText().empty());
    EXPECT_FALSE(panel_.interval().RowText().empty());
}

} // namespace
} // namespace quillet

namespace quillet {
namespace {

// The panel's own drawing, without its rows on top: the row labels from the
// "Date_Time_Func" strip, the frame and the five rules in the border colour.
TEST_F(DatePanelTest, DrawsTheRowLabelsTheFrameAndTheRules) {
    // At 240 x 80 a bitmap pixel is a design point, so the coordinates below need no scaling.
    platform::Bitmap bitmap(240, 80);
    platform::DrawingContext context(bitmap);
    panel_.DrawPanel(context);
    const platform::Color border = platform::Rgb(110, 140, 200);
    for (int32_t y : {13, 27, 40, 53, 66}) {
        EXPECT_EQ(bitmap.GetPixel(100, y), border) << "rule at " << y;
        EXPECT_EQ(bitmap.GetPixel(20, y), border) << "rule at " << y;
    }
    // These heights avoid the five rules, so a match at x 167 comes from the frame's right side
    // and not from a rule.
    for (int32_t y : {5, 30, 50, 78}) {
        EXPECT_EQ(bitmap.GetPixel(167, y), border) << "frame at " << y;
    }
    EXPECT_EQ(bitmap.GetPixel(100, 0), border);
    EXPECT_EQ(bitmap.GetPixel(10, 79), border);
    // Each label cell leaves some of its ink between the rules.
    const platform::Color background = panel_.background();
    for (auto [top, bottom, right] : {std::tuple{0, 13, 46}, {27, 40, 121}, {53, 66, 46}}) {
        int32_t inked = 0;
        // Both limiting lines are left out of the count, as their border colour would otherwise
        // pass for label ink.
        for (int32_t y = top + 1; y < bottom; ++y) {
            for (int32_t x = 22; x <= right; ++x) {
                inked += bitmap.GetPixel(x, y) != background ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 10) << "label at " << top;
    }
}

} // namespace
} // namespace quillet
