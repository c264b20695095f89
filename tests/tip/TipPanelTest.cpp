#include "quillet/tip/TipPanel.h"

#include "SipTestDevice.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"
#include "quillet/tip/TipLayout.h"
#include "skin/SkinFile.h"

namespace quillet {
namespace {

using platform::Text;

// These are positions in tip_layout::Keys(), the same numbering that Type hands to TipKey, so they
// must follow a change in the layout's order.
constexpr int32_t kClearKey = 6;
constexpr int32_t kComputeKey = 13;
constexpr int32_t kPlusMinusKey = 22;
constexpr int32_t kSendKey = 26;

class TipPanelTest : public testing::SipTestDevice {
  protected:
    using SipTestDevice::SipTestDevice;

    // The order matters: the SIP has to exist before it can switch panels, and the function host
    // has to be showing before its mode is set.
    void OpenTip() {
        ASSERT_TRUE(CreateSip());
        sip_.SwitchPanel(switch_code::FunctionHost);
        sip_.functionHost().SetMode(panel_mode::Tip);
        ASSERT_TRUE(tip().Exists());
    }
    // Fetched from the host at each call, so that a test does not hold on to a panel across a
    // reload or a switch.
    const TipPanel& tip() { return sip_.functionHost().tip(); }
    Text Input(int32_t which) { return tip().input(which).mainText(); }

    // Taps the keys labelled with each character of the text.
    void Type(std::u16string_view keys) {
        // A character that no key carries is passed over in silence, so a wrong label shows up
        // later as a missing character.
        for (char16_t c : keys) {
            const auto& all = tip_layout::Keys();
            for (size_t i = 0; i < all.size(); ++i) {
                // A key without a label has a null pointer, which must be ruled out before the
                // string comparison.
                if (all[i].record.label != nullptr && all[i].record.label == Text(1, c)) {
                    Tap(TipKey(static_cast<int32_t>(i)));
                }
            }
        }
    }
    // The offsets are in unscaled layout units, while origin_ is already in pixels. At a scale of
    // 2 the bill field's 72 becomes 144, which lies between its edges at 130 and 158.
    void TapField(int32_t top) { Tap({origin_.x + 50 * scale_, origin_.y + top * scale_}); }
    void TapPeople() { TapField(40); }
    void TapTipField() { TapField(56); }
    void TapBill() { TapField(72); }
    // Empties the active input and types into it.
    void Enter(std::u16string_view keys) {
        // The clear key comes first because keys otherwise add to what is there. With empty text
        // the input is simply left empty.
        Tap(TipKey(kClearKey));
        Type(keys);
    }
    // The message makes the SIP build its panels again, so the tip panel has a new window handle
    // afterwards.
    void Reload() { windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0); }
};

TEST_F(TipPanelTest, StartsWithItsStartValuesAndComputesThem) {
    OpenTip();
    // The start texts have two spaces before the equals sign and the computed ones have one, so
    // the two states can be told apart.
    EXPECT_EQ(tip().result().mainText(), u"Tip Amount  = ");
    EXPECT_EQ(tip().result().secondLine(), u"Total/Person = ");
    EXPECT_EQ(Input(TipPanel::People), u"0");
    EXPECT_EQ(Input(TipPanel::Tip), u"0");
    EXPECT_EQ(Input(TipPanel::Bill), u"100");
    EXPECT_EQ(tip().activeInput(), TipPanel::People);
    EXPECT_EQ(tip().input(TipPanel::People).focused(), 1);
    EXPECT_EQ(tip().input(TipPanel::Bill).focused(), 0);

    Tap(TipKey(kComputeKey));
    EXPECT_EQ(tip().result().mainText(), u"Tip Amount = 0.00");
    EXPECT_EQ(tip().result().secondLine(), u"Total/Person = 100.00");
    // Computing turns 0 people into 1 and writes that back to the input, so the bill of 100 is not
    // divided by zero.
    EXPECT_EQ(Input(TipPanel::People), u"1");
}

TEST_F(TipPanelTest, ComputesTheTipAndTheTotalPerPerson) {
    struct Case {
        std::u16string_view people, tip, bill;
        std::u16string_view tipLine, personLine;
    };
    // First case: 15 percent of 100 is 15, and 115 shared by 2 is 57.50. Second: 10 percent of
    // 33.33 is 3.333, and 36.663 shared by 3 is 12.22. An empty number of people counts as 1, and
    // an empty tip or a lone point as 0.
    const Case cases[] = {
        {u"2", u"15", u"100", u"Tip Amount = 15.00", u"Total/Person = 57.50"},
        {u"3", u"10", u"33.33", u"Tip Amount = 3.33", u"Total/Person = 12.22"},
        {u"", u"20", u"50", u"Tip Amount = 10.00", u"Total/Person = 60.00"},
        {u"4", u"", u".", u"Tip Amount = 0.00", u"Total/Person = 0.00"},
    };
    OpenTip();
    // The cases share one panel, so each starts from the inputs the one before left; Enter clears
    // them.
    for (const Case& c : cases) {
        TapPeople();
        Enter(c.people);
        TapTipField();
        Enter(c.tip);
        TapBill();
        Enter(c.bill);
        Tap(TipKey(kComputeKey));
        EXPECT_EQ(tip().result().mainText(), c.tipLine) << platform::ToUtf8(c.bill);
        EXPECT_EQ(tip().result().secondLine(), c.personLine) << platform::ToUtf8(c.bill);
        EXPECT_EQ(Input(TipPanel::People), c.people.empty() ? u"1" : c.people);
    }
}

TEST_F(TipPanelTest, TypingFollowsTheInputRules) {
    OpenTip();
    TapBill();
    EXPECT_EQ(tip().activeInput(), TipPanel::Bill);
    Enter(u".5");
    EXPECT_EQ(Input(TipPanel::Bill), u"0.5");
    // Type, unlike Enter, does not clear first, so this point is added to 0.5 and refused.
    Type(u".");
    EXPECT_EQ(Input(TipPanel::Bill), u"0.5") << "a second point";
    Enter(u"07");
    EXPECT_EQ(Input(TipPanel::Bill), u"7") << "a lone 0 gives way";
    Enter(u"0.");
    EXPECT_EQ(Input(TipPanel::Bill), u"0.");
    // Fourteen digits are typed and thirteen are kept.
    Enter(u"12345678901234");
    EXPECT_EQ(Input(TipPanel::Bill), u"1234567890123") << "the fourteenth character";
    // The plus-minus key leaves the input as it is, so a bill cannot be made negative this way.
    Tap(TipKey(kPlusMinusKey));
    EXPECT_EQ(Input(TipPanel::Bill), u"1234567890123");
    // A tap on the result leaves the active input.
    Tap({origin_.x + 70 * scale_, origin_.y + 10 * scale_});
    EXPECT_EQ(tip().activeInput(), TipPanel::Bill);
    EXPECT_EQ(tip().input(TipPanel::Bill).focused(), 1);
    TapTipField();
    EXPECT_EQ(tip().input(TipPanel::Bill).focused(), 0);
    EXPECT_EQ(tip().input(TipPanel::Tip).focused(), 1);
    // The tip input still holds its start value 0, which the 5 replaces.
    Type(u"5");
    EXPECT_EQ(Input(TipPanel::Tip), u"5");
    // The compute key was not tapped in this test, so typing and changing fields must update the
    // record by themselves.
    EXPECT_EQ(State().Panels.Tip.Bill, u"1234567890123");
    EXPECT_EQ(State().Panels.Tip.ActiveInput, TipPanel::Tip);
}

TEST_F(TipPanelTest, SendTypesTheSummaryWithCarriageReturns) {
    OpenTip();
    TapPeople();
    Enter(u"2");
    TapTipField();
    Enter(u"15");
    Tap(TipKey(kComputeKey));
    // Drops what was logged while the panel was set up and filled, so that the log holds the send
    // key's output alone.
    callback_.Clear();
    Tap(TipKey(kSendKey));
    ASSERT_EQ(callback_.log.size(), 1u);
    // The bill was not entered and goes out with its start value of 100. Carriage returns separate
    // the lines, and none follows the last.
    EXPECT_EQ(callback_.log[0], "SendString \"# people: 2\r% tip: 15\r$ bill: 100\rTip Amount = 15.00\r"
                                "Total/Person = 57.50\"");
}

TEST_F(TipPanelTest, TheTextsSurviveAReloadAndAClearedInputComesBack) {
    OpenTip();
    TapBill();
    Enter(u"80");
    TapTipField();
    Enter(u"10");
    Tap(TipKey(kComputeKey));
    // This empties the tip input, the one tapped last. The bill and the result stay.
    Tap(TipKey(kClearKey));
    EXPECT_EQ(Input(TipPanel::Tip), u"");
    // Kept so that the test can prove the reload made a new window and did not just leave the old
    // one.
    const platform::WindowHandle before = tip().Handle();
    Reload();
    ASSERT_TRUE(tip().Exists());
    EXPECT_NE(tip().Handle(), before);
    EXPECT_EQ(Input(TipPanel::Bill), u"80");
    EXPECT_EQ(Input(TipPanel::Tip), u"10") << "clearing does not touch the record";
    EXPECT_EQ(Input(TipPanel::People), u"1");
    // 10 percent of 80, computed before the input was cleared; the result text is restored as
    // well.
    EXPECT_EQ(tip().result().mainText(), u"Tip Amount = 8.00");
    EXPECT_EQ(tip().activeInput(), TipPanel::Tip);
    EXPECT_EQ(tip().input(TipPanel::Tip).focused(), 1);
    EXPECT_EQ(tip().input(TipPanel::People).focused(), 0);

    // Through the alphabet and back the host shows the calculator; the tip
    // panel it makes with SetMode starts afresh.
    sip_.SwitchPanel(switch_code::Alphabet);
    sip_.SwitchPanel(switch_code::FunctionHost);
    sip_.functionHost().SetMode(panel_mode::Tip);
    EXPECT_EQ(Input(TipPanel::Bill), u"100");
    EXPECT_EQ(tip().result().mainText(), u"Tip Amount  = ");
}

TEST_F(TipPanelTest, AReloadAfterAFreshStartShowsWhatTheScreenShowed) {
    OpenTip();
    TapBill();
    Enter(u"80");
    Tap(TipKey(kComputeKey));
    // Through the alphabet and back, the tip panel starts afresh...
    sip_.SwitchPanel(switch_code::Alphabet);
    sip_.SwitchPanel(switch_code::FunctionHost);
    sip_.functionHost().SetMode(panel_mode::Tip);
    ASSERT_EQ(Input(TipPanel::Bill), u"100");
    // ...and a reload brings back that, not the inputs of the earlier visit.
    Reload();
    ASSERT_TRUE(tip().Exists());
    EXPECT_EQ(Input(TipPanel::Bill), u"100");
    EXPECT_EQ(Input(TipPanel::People), u"0");
    EXPECT_EQ(tip().result().mainText(), u"Tip Amount  = ");
    EXPECT_EQ(tip().activeInput(), TipPanel::People);
}

TEST_F(TipPanelTest, DrawsTheFieldLabelsAndTheFrames) {
    OpenTip();
    device_.loop().RunUntilIdle();
    const platform::Bitmap& screen = device_.screen().bitmap();
    // Offsets are added to the origin without scaling, so these coordinates hold for the fixture's
    // normal resolution.
    auto at = [&](int32_t x, int32_t y) { return screen.GetPixel(origin_.x + x, origin_.y + y); };
    const platform::Color border = skin::SkinColour(u"Tip_border", u"blue");
    const platform::Color background = skin::SkinColour(u"Tip_bkgr", u"blue");
    EXPECT_EQ(at(0, 79), border);
    EXPECT_EQ(at(20, 50), border);
    EXPECT_EQ(at(50, 64), border) << "the rule under the tip field";
    EXPECT_EQ(at(87, 70), border);
    // Each label area is 41 columns by 14 rows. The first rows 33, 49 and 65 keep the areas clear
    // of the rules: 49 to 62 ends before the rule at 64, and 65 to 78 before the one at 79.
    for (int32_t top : {33, 49, 65}) {
        int32_t inked = 0;
        for (int32_t y = top; y < top + 14; ++y) {
            for (int32_t x = 89; x < 130; ++x) {
                inked += at(x, y) != background ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 20) << "the label of the field at " << top;
    }
    EXPECT_EQ(at(129, 34), background) << "the cell is drawn transparently";
}

// A panel whose second field cannot be made.
class TipPanelWithoutFields : public TipPanel {
  protected:
    bool CreateField(CalcEdit& field, const platform::Rect& rect) override {
        // The first call makes the result field. From the second on the count is at least 2, so
        // the base class is not asked and the field counts as failed.
        return ++made_ < 2 && TipPanel::CreateField(field, rect);
    }

  private:
    int32_t made_ = 0;
};

TEST_F(TipPanelTest, AFieldThatCannotBeMadeIsReportedAndNoMoreAreMade) {
    ASSERT_TRUE(CreateSip());
    TipPanelWithoutFields panel;
    // Create still succeeds when a field fails: the panel exists with its result field and without
    // its inputs.
    ASSERT_TRUE(panel.Create(u"", platform::style::Child, {0, 0, 240, 80}, sip_.Handle(), 0x1111));
    // A single box shows that the panel stops at the first failure and does not report each
    // missing input.
    ASSERT_EQ(device_.boxes().Shown().size(), 1u);
    EXPECT_EQ(device_.boxes().Shown()[0].text, u"Error create edit");
    EXPECT_EQ(device_.boxes().Shown()[0].type, platform::box_type::Ok);
    EXPECT_TRUE(panel.result().Exists());
    for (int32_t input : {TipPanel::People, TipPanel::Tip, TipPanel::Bill}) {
        EXPECT_FALSE(panel.input(input).Exists());
    }
    panel.Destroy();
}

class HighResolutionTipPanelTest : public TipPanelTest {
  protected:
    HighResolutionTipPanelTest() : TipPanelTest(platform::DeviceConfig{480, 640, 192, {}}) {}
};

TEST_F(HighResolutionTipPanelTest, FieldsAreTwiceTheSizeAndTheResultFourPixelsTaller) {
    OpenTip();
    // The result's band of 35 is half its height of 70, which leaves the lower half to the second
    // line. The bill's band of 28 is its whole height, 130 to 158, so it shows main text alone.
    EXPECT_EQ(windows().GetPlacement(tip().result().Handle()), (platform::Rect{40, 0, 264, 70}));
    EXPECT_EQ(tip().result().bandHeight(), 35);
    EXPECT_EQ(tip().result().margin(), 2);
    EXPECT_EQ(windows().GetPlacement(tip().input(TipPanel::Bill).Handle()),
              (platform::Rect{42, 130, 174, 158}));
    EXPECT_EQ(tip().input(TipPanel::Bill).bandHeight(), 28);
    EXPECT_EQ(tip().input(TipPanel::Bill).margin(), 0);
    TapBill();
    Enter(u"9");
    EXPECT_EQ(Input(TipPanel::Bill), u"9");
}

} // namespace
} // namespace quillet
