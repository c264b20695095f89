/*
 * Works the span panel as a user does, with pen taps at points of the 240 x 80 design that go
 * through the event loop. TypeSpan fills a row, a compute key works out one row from the other
 * two, and Sent reads a row back from the text the recording host receives. Two tests destroy the
 * panel and make it again to see what its rows keep.
 */
#include "quillet/datepanel/SpanPanel.h"

#include "PanelTestDevice.h"
#include "quillet/datepanel/SpanLayout.h"

#include <string>

namespace quillet {
namespace {

using platform::Point;

// Indexed by panel_row, as are kUnit and kCompute below.
constexpr int32_t kRowY[] = {20, 47, 73};
// Days, hours, minutes and seconds in unit mode 0.
constexpr int32_t kSpanFieldX[] = {36, 72, 108, 146};
// The index is the digit itself: 0 is at the bottom left, 7 to 9 in the top row.
constexpr Point kDigitKeys[] = {{176, 70}, {176, 50}, {194, 50}, {212, 50}, {176, 30},
                                {194, 30}, {212, 30}, {176, 10}, {194, 10}, {212, 10}};
constexpr Point kSend{230, 70};
constexpr Point kUnit[] = {{133, 6}, {133, 33}, {133, 59}};
constexpr Point kCompute[] = {{155, 6}, {155, 33}, {155, 59}};

class SpanPanelTest : public testing::PanelTestDevice {
  protected:
    void SetUp() override {
        // At display scale 2 MakePanel doubles this shared table in place, so each test starts
        // from the design sizes again.
        span_layout::Table() = span_layout::DesignTable();
        panel_.SetHost(&host_);
        panel_.SetSaved(State().Panels.Span, State().Panels.Recreating);
        panel_.SetBorder(platform::Rgb(110, 140, 200));
        ASSERT_TRUE(Make());
    }
    void TearDown() override {
        panel_.Destroy();
        span_layout::Table() = span_layout::DesignTable();
    }
    bool Make() {
        return MakePanel(panel_, span_layout::Table(), span_layout::kFaceElements,
                         span_layout::kStripElements);
    }
    // Amounts typed into the days, hours, minutes and seconds of a row.
    void TypeSpan(int32_t row, const std::string& days, const std::string& hours, const std::string& minutes,
                  const std::string& seconds) {
        const std::string* amounts[] = {&days, &hours, &minutes, &seconds};
        for (int i = 0; i < 4; ++i) {
            // A tap on the days keeps their digits, so a second call for a row adds to them; the
            // other amounts start anew.
            Tap({kSpanFieldX[i], kRowY[row]});
            for (char digit : *amounts[i]) {
                Tap(kDigitKeys[digit - '0']);
            }
        }
    }
    std::string Sent(int32_t row) {
        // The tap makes this the row the send key takes. Clearing the log afterwards leaves only
        // that key's text to return.
        Tap({kSpanFieldX[3], kRowY[row]});
        host_.sent.clear();
        Tap(kSend);
        return host_.sent.empty() ? "" : host_.sent.back();
    }

    SpanPanel panel_;
};

TEST_F(SpanPanelTest, AddsAndSubtractsByTotals) {
    TypeSpan(panel_row::From, "1", "2", "3", "4");
    TypeSpan(panel_row::Interval, "0", "23", "59", "59");
    Tap(kCompute[panel_row::To]);
    // 93784 + 86399 = 180183 seconds, which is 2 days and 7383 seconds.
    EXPECT_EQ(Sent(panel_row::To), "2 days, 2 hours, 3 minutes, 3 seconds");
    Tap(kUnit[panel_row::To]);
    EXPECT_EQ(Sent(panel_row::To), "50 hours, 3 minutes, 3 seconds");
    Tap(kCompute[panel_row::From]);
    EXPECT_EQ(Sent(panel_row::From), "1 day, 2 hours, 3 minutes, 4 seconds");
    Tap(kCompute[panel_row::Interval]);
    EXPECT_EQ(Sent(panel_row::Interval), "0 day, 23 hours, 59 minutes, 59 seconds");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SpanPanelTest, NegativeResultsShowTheirMessageAndChangeNothing) {
    TypeSpan(panel_row::From, "0", "1", "0", "0");
    TypeSpan(panel_row::To, "0", "0", "30", "0");
    TypeSpan(panel_row::Interval, "0", "0", "0", "7");
    // To less From is 1800 - 3600 seconds, below zero, so the interval keeps its 7 seconds.
    Tap(kCompute[panel_row::Interval]);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"From > To"});
    EXPECT_EQ(Sent(panel_row::Interval), "0 day, 0 hour, 0 minute, 7 seconds");
    TypeSpan(panel_row::Interval, "0", "1", "0", "0");
    Tap(kCompute[panel_row::From]);
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"From > To", "From > Interval"}));
    EXPECT_EQ(Sent(panel_row::From), "0 day, 1 hour, 0 minute, 0 second");
}

TEST_F(SpanPanelTest, KeyNineLeadsBackToTheDatePanelAndTheRowsSurviveARecreation) {
    Tap({230, 40});
    EXPECT_EQ(host_.modes, std::vector<int32_t>{6});
    TypeSpan(panel_row::From, "3", "0", "0", "0");
    // The interval is still 0, so To becomes the same 3 days.
    Tap(kCompute[panel_row::To]);
    panel_.Destroy();
    State().Panels.Recreating = true;
    ASSERT_TRUE(Make());
    State().Panels.Recreating = false;
    EXPECT_EQ(panel_.to().GetValue().TotalSeconds(), 3 * 86400) << "a computed span is kept too";
    EXPECT_EQ(panel_.activeRow(), panel_row::From);
}

TEST_F(SpanPanelTest, RowsComeBackInTheirUnitModes) {
    TypeSpan(panel_row::Interval, "1", "2", "3", "4");
    // One tap gives mode 1 and two give mode 2, so the three rows differ and a mix-up between them
    // would show.
    Tap(kUnit[panel_row::Interval]);
    Tap(kUnit[panel_row::To]);
    Tap(kUnit[panel_row::To]);
    panel_.Destroy();
    State().Panels.Recreating = true;
    ASSERT_TRUE(Make());
    State().Panels.Recreating = false;
    EXPECT_EQ(panel_.from().unitMode(), 0);
    EXPECT_EQ(panel_.interval().unitMode(), 1);
    EXPECT_EQ(panel_.to().unitMode(), 2);
    EXPECT_EQ(Sent(panel_row::Interval), "26 hours, 3 minutes, 4 seconds");
}

} // namespace
} // namespace quillet
