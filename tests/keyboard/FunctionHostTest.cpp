/*
 * Drives the function host through its SIP window with taps, SwitchPanel, SetMode and a reload
 * message, then checks window handles, visibility and the callback's log. The host makes a panel's
 * window when its mode is first shown, hides it while another panel shows and loses it when its
 * own window goes. The mode and the calculator's saved values live in State().Panels, which
 * outlasts these windows. Panels.Recreating decides whether a newly created host follows the saved
 * mode or opens on the calculator. CreateSip has to come first in every test.
 */
#include "quillet/host/FunctionHost.h"

#include "SipTestDevice.h"
#include "platform/Shell.h"
#include "skin/PreferencesFile.h"
#include "skin/SkinFile.h"

namespace quillet {
namespace {

using platform::WindowHandle;

// Takes over the base constructors so that a derived fixture can pass another DeviceConfig, as the
// high resolution one does.
class FunctionHostTest : public testing::SipTestDevice {
  protected:
    using SipTestDevice::SipTestDevice;

    // The host object belongs to the SIP window object and stays usable while its own window is
    // gone, so tests may call Exists() on it at any time.
    FunctionHost& host() { return sip_.functionHost(); }
    // Existence is tested first, so IsVisible is not asked about a panel that has no window.
    bool Visible(const platform::Window& window) {
        return window.Exists() && windows().IsVisible(window.Handle());
    }
    // The panel window each function panel has, visible or not.
    std::vector<WindowHandle> PanelWindows() { return windows().GetChildren(host().Handle()); }
    // The lower left key of the calculator, tip and date panels: to the tip,
    // date and calculator panel in turn.
    [[nodiscard]] platform::Point LowerLeftKey() const {
        // The offset is in design pixels and grows with the scale: at scale 2 it is (20, 140) from
        // the origin.
        return {origin_.x + 10 * scale_, origin_.y + 70 * scale_};
    }
    // Callers inspect the windows straight after this, so the message is sent and the reload must
    // be finished on return.
    void Reload() { windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0); }
};

TEST_F(FunctionHostTest, TheAlphabetsFunctionKeyOpensTheCalculatorSlot) {
    ASSERT_TRUE(CreateSip());
    TapAlphabet({55});
    ASSERT_TRUE(host().Exists());
    EXPECT_EQ(windows().GetWindowName(host().Handle()), u"TempWnd");
    EXPECT_EQ(windows().GetId(host().Handle()), SipWindow::kFunctionHostId);
    EXPECT_EQ(State().Panels.Mode, panel_mode::Calculator);
    ASSERT_TRUE(Visible(host().calc()));
    EXPECT_EQ(windows().GetId(host().calc().Handle()), FunctionHost::kPanelId);
    EXPECT_EQ(windows().GetPlacement(host().calc().Handle()), (platform::Rect{0, 0, 240, 80}));
    // Exactly one child: opening the host does not make the other three panels in advance.
    EXPECT_EQ(PanelWindows(), std::vector<WindowHandle>{host().calc().Handle()});
    EXPECT_EQ(host().calc().background(), skin::SkinColour(u"Calc_bkgr", u"blue"));
    EXPECT_EQ(host().calc().faceCount(), 6);
    EXPECT_EQ(host().calc().stripCount(), 5);
    EXPECT_EQ(host().calc().keyCodes(), calc_layout::KeyCodes());
    EXPECT_EQ(host().calc().firstDelay(), 400u);
    EXPECT_EQ(host().calc().repeatInterval(), 166u);
}

TEST_F(FunctionHostTest, SwitchingAmongThePanelsOnlyHidesAndShowsTheirWindows) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::FunctionHost);
    // Kept to compare later: an unchanged handle shows that the window was hidden and not
    // destroyed and made again.
    const WindowHandle calc = host().calc().Handle();
    Tap(LowerLeftKey());
    EXPECT_EQ(State().Panels.Mode, panel_mode::Tip);
    EXPECT_TRUE(Visible(host().tip()));
    EXPECT_FALSE(Visible(host().calc()));
    EXPECT_EQ(host().tip().background(), skin::SkinColour(u"Tip_bkgr", u"blue"));
    EXPECT_EQ(host().tip().border(), skin::SkinColour(u"Tip_border", u"blue"));
    EXPECT_EQ(host().tip().keyCount(), 27);
    const WindowHandle tip = host().tip().Handle();

    host().SetMode(panel_mode::Calculator);
    EXPECT_EQ(host().calc().Handle(), calc) << "the same calculator window";
    EXPECT_TRUE(Visible(host().calc()));
    EXPECT_FALSE(Visible(host().tip()));
    EXPECT_EQ(host().tip().Handle(), tip) << "kept hidden";
    EXPECT_EQ(host().calc().faceCount(), 6) << "no layout repeated";

    host().SetMode(panel_mode::Date);
    EXPECT_EQ(State().Panels.Mode, panel_mode::Date);
    EXPECT_EQ(host().date().border(), skin::SkinColour(u"Date_Time_border", u"blue"));
    host().SetMode(panel_mode::Span);
    EXPECT_EQ(State().Panels.Mode, panel_mode::Span);
    // Each of the four modes has been shown once by now, so each has left a window behind, and
    // only the last may be visible.
    EXPECT_EQ(PanelWindows().size(), 4u);
    int visible = 0;
    for (WindowHandle window : PanelWindows()) {
        visible += windows().IsVisible(window) ? 1 : 0;
    }
    EXPECT_EQ(visible, 1);
    EXPECT_TRUE(Visible(host().span()));

    const WindowHandle before = host().Handle();
    // Modes that SetMode ignores: the stored mode, the visible panel and the host's window must
    // all stay as they were.
    for (int32_t mode : {0, 8, -1, 100}) {
        host().SetMode(mode);
        EXPECT_EQ(State().Panels.Mode, panel_mode::Span) << mode;
        EXPECT_TRUE(Visible(host().span())) << mode;
        EXPECT_EQ(host().Handle(), before) << mode;
    }
    EXPECT_FALSE(State().Panels.Recreating);
}

TEST_F(FunctionHostTest, ModesOfTheSipWindowLeaveTheHost) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::FunctionHost);
    host().SetMode(panel_mode::Tip);
    // This mode starts a program through the shell and changes no panel, so the stored mode must
    // remain Tip.
    host().SetMode(panel_mode::FullScreenKeyboard);
    ASSERT_EQ(device_.shell().Executions().size(), 1u);
    EXPECT_EQ(device_.shell().Executions()[0].program, u"\\Q\\Plinth\\Plinth.exe");
    EXPECT_TRUE(Visible(host().tip())) << "the panel shown stays";
    EXPECT_EQ(State().Panels.Mode, panel_mode::Tip);

    // The keypad's switch key of the tip panel: the host and its four
    // panel windows go.
    Tap(TipKey(7));
    EXPECT_EQ(State().Panels.Mode, panel_mode::Numpad);
    EXPECT_FALSE(host().Exists());
    EXPECT_FALSE(host().tip().Exists());
    EXPECT_FALSE(host().calc().Exists());
    EXPECT_TRUE(sip_.numpad().Exists());
    // The panel object is still there after its window has gone, which is why its face count can
    // be read.
    EXPECT_EQ(host().tip().faceCount(), 0) << "pictures released";
    EXPECT_FALSE(State().Panels.Recreating);

    // Without the host's window there is nothing to show a panel in.
    host().SetMode(panel_mode::Tip);
    EXPECT_FALSE(host().tip().Exists());
    EXPECT_EQ(State().Panels.Mode, panel_mode::Numpad);

    sip_.SwitchPanel(switch_code::FunctionHost);
    // A host opened by SwitchPanel starts on the calculator, so the tip panel is reached through
    // the lower left key before its key 14 can lead to the alphabet.
    Tap(LowerLeftKey());
    Tap(TipKey(14));
    EXPECT_EQ(State().Panels.Mode, panel_mode::Alphabet);
    EXPECT_TRUE(sip_.alphabet().Exists());
    EXPECT_FALSE(host().Exists());
}

TEST_F(FunctionHostTest, ARecreatedHostShowsTheSavedModeAndTheCalculatorItsSavedFormat) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::FunctionHost);
    EXPECT_EQ(State().Panels.Calc.DisplayFormat, 0);
    host().SetMode(panel_mode::Tip);
    Reload();
    ASSERT_TRUE(host().Exists());
    EXPECT_TRUE(Visible(host().tip()));
    EXPECT_FALSE(host().calc().Exists()) << "only the panel of Mode is made";

    // A calculator the host had before the reload restores its values when
    // it is shown again, also after a second reload; one made by the SIP
    // window restores.
    Reload();
    // Written while no calculator window exists, so the 2 and 1 read back can only have come from
    // this saved state.
    State().Panels.Calc = CalcState{2, 1};
    host().SetMode(panel_mode::Calculator);
    EXPECT_EQ(host().calc().displayFormat(), 2);
    EXPECT_EQ(host().calc().angleUnit(), 1);
    // Saved again so that the check after the reload does not depend on what showing the
    // calculator left in the state. The mode is Calculator now, so the reload itself makes the
    // panel.
    State().Panels.Calc = CalcState{2, 1};
    Reload();
    EXPECT_TRUE(Visible(host().calc()));
    EXPECT_EQ(host().calc().displayFormat(), 2);
    EXPECT_EQ(host().calc().angleUnit(), 1);

    host().SetMode(panel_mode::Span);
    sip_.SwitchPanel(switch_code::Alphabet);
    sip_.SwitchPanel(switch_code::FunctionHost);
    EXPECT_TRUE(Visible(host().calc())) << "the SIP window's function key sets mode 2";

    // Made again by the SIP window without a reload, the host restores only
    // the panel it shows; a calculator made later by SetMode starts afresh.
    host().SetMode(panel_mode::Tip);
    // Set by hand around Destroy and Create, so the host follows the saved mode without a reload
    // having taken place.
    State().Panels.Recreating = true;
    host().Destroy();
    host().Create(u"TempWnd", platform::style::Child | platform::style::Visible, {0, 0, 240, 80},
                  sip_.Handle(), SipWindow::kFunctionHostId);
    State().Panels.Recreating = false;
    EXPECT_TRUE(Visible(host().tip()));
    // Saved after the host was made. The calculator created next must ignore these values, and its
    // fresh format 0 replaces the saved 2.
    State().Panels.Calc = CalcState{2, 1};
    host().SetMode(panel_mode::Calculator);
    EXPECT_EQ(host().calc().displayFormat(), 0);
    EXPECT_EQ(State().Panels.Calc.DisplayFormat, 0);

    // Recreating is false here, so the saved Date mode must have no effect on the new host.
    State().Panels.Mode = panel_mode::Date;
    host().Destroy();
    host().Create(u"TempWnd", platform::style::Child | platform::style::Visible, {0, 0, 240, 80},
                  sip_.Handle(), SipWindow::kFunctionHostId);
    EXPECT_TRUE(Visible(host().calc())) << "without Recreating the calculator";
    EXPECT_FALSE(host().date().Exists());
}

TEST_F(FunctionHostTest, SendsTextsAndKeyPairsThroughTheCallback) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::FunctionHost);
    // Drops whatever opening the host has logged, since the whole log is compared below.
    callback_.Clear();
    host().SendText(u"a\rb");
    host().SendSpace();
    host().SendReturn();
    host().SendBackspace();
    // The text arrives as one string with its carriage return intact, not as key events. Each
    // single key gives two entries in a fixed order, the first with flags 0x0 and the second with
    // 0x40.
    EXPECT_EQ(callback_.log, (std::vector<std::string>{
                                 "SendString \"a\rb\"",
                                 "SendCharEvents vk=0x20 flags=0x0 count=1 shift=0x80 char=U+0020",
                                 "SendCharEvents vk=0x20 flags=0x40 count=1 shift=0x10000 char=U+0020",
                                 "SendCharEvents vk=0x0D flags=0x0 count=1 shift=0x80 char=U+000D",
                                 "SendCharEvents vk=0x0D flags=0x40 count=1 shift=0x10000 char=U+000D",
                                 "SendCharEvents vk=0x08 flags=0x0 count=1 shift=0x80 char=U+0008",
                                 "SendCharEvents vk=0x08 flags=0x40 count=1 shift=0x10000 char=U+0008",
                             }));
    testing::RecordingCallback other;
    sip_.AttachCallback(&other);
    EXPECT_EQ(host().callback(), &other);
    // Leaving for the alphabet destroys the host's window, so returning makes a new one that has
    // to be given the callback again.
    sip_.SwitchPanel(switch_code::Alphabet);
    sip_.SwitchPanel(switch_code::FunctionHost);
    EXPECT_EQ(host().callback(), &other) << "a new host window gets the kept callback";
}

TEST_F(FunctionHostTest, SwitchingAndReloadingAThousandTimesLeaksNothing) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::FunctionHost);
    // Shows every panel once so that the window count taken next includes all four. The calculator
    // comes last because each round below begins by tapping its lower left key.
    for (int32_t mode : {panel_mode::Tip, panel_mode::Date, panel_mode::Span, panel_mode::Calculator}) {
        host().SetMode(mode);
    }
    const size_t windowCount = testing::CountWindows(windows());
    // This copy keeps the font alive after the panels let go of it, so its use count can still be
    // read at the end. The count includes the copy itself.
    const std::shared_ptr<const platform::Font> font = host().tip().labelFont();
    ASSERT_TRUE(font);
    const long fontUsers = font.use_count();
    // These pointers stay valid through all rounds, because the panels' windows come and go but
    // the panel objects do not.
    const std::vector<const KeyPanel*> panels = {&host().calc(), &host().tip(), &host().date(),
                                                 &host().span()};
    for (int32_t i = 0; i < 1000; ++i) {
        Tap(LowerLeftKey()); // to the tip panel
        host().SetMode(panel_mode::Date);
        host().SetMode(panel_mode::Span);
        host().SetMode(panel_mode::Tip);
        // Reloading on the tip panel leaves the host with that panel alone. The three modes that
        // follow make the others again, which brings the window count back to its starting value.
        Reload();
        ASSERT_TRUE(Visible(host().tip())) << i;
        host().SetMode(panel_mode::Span);
        host().SetMode(panel_mode::Date);
        host().SetMode(panel_mode::Calculator);
        ASSERT_EQ(testing::CountWindows(windows()), windowCount) << i;
        // Leaves the host, so every panel must have released what it held before the host is
        // opened again.
        host().SetMode(panel_mode::Alphabet);
        for (const KeyPanel* panel : panels) {
            ASSERT_TRUE(testing::HoldsNothing(*panel)) << i;
        }
        // Opens the host anew and shows all four panels, ending on the calculator as the next
        // round's tap requires.
        sip_.SwitchPanel(switch_code::FunctionHost);
        for (int32_t mode : {panel_mode::Tip, panel_mode::Date, panel_mode::Span, panel_mode::Calculator}) {
            host().SetMode(mode);
        }
        ASSERT_EQ(testing::CountWindows(windows()), windowCount) << i;
    }
    EXPECT_EQ(font.use_count(), fontUsers);
    sip_.Destroy();
    for (const KeyPanel* panel : panels) {
        EXPECT_TRUE(testing::HoldsNothing(*panel));
    }
    // Each panel held one reference: with four panels and this test's copy alone, the count would
    // fall from 5 to 1.
    EXPECT_EQ(font.use_count(), fontUsers - 4) << "the four panels shared the one cached font";
}

class HighResolutionFunctionHostTest : public FunctionHostTest {
  protected:
    // A 480 by 640 screen, on which the 240 by 80 panel area becomes 480 by 160.
    HighResolutionFunctionHostTest() : FunctionHostTest(platform::DeviceConfig{480, 640, 192, {}}) {}
};

TEST_F(HighResolutionFunctionHostTest, EachKeyTableIsDoubledOnce) {
    ASSERT_TRUE(CreateSip());
    // The tables behind Table() outlive the host's windows, so the second round meets tables that
    // are already doubled and must leave them alone.
    for (int32_t round = 0; round < 2; ++round) {
        sip_.SwitchPanel(switch_code::FunctionHost);
        for (int32_t mode : {panel_mode::Tip, panel_mode::Date, panel_mode::Span}) {
            host().SetMode(mode);
        }
        const KeyRecord& send = tip_layout::Table().keys()[26];
        // Twice the design values 221, 60, 239 and 79. Doubling again in the second round would
        // give a right edge of 956.
        EXPECT_EQ((platform::Rect{send.left, send.top, send.right, send.bottom}),
                  (platform::Rect{442, 120, 478, 158}));
        for (KeyTable* table : {&calc_layout::Table(), &date_layout::Table(), &span_layout::Table()}) {
            EXPECT_TRUE(table->scaled());
            // The design value is 20; a second doubling would show here as 80.
            EXPECT_EQ(table->keys()[0].right, 40);
        }
        sip_.SwitchPanel(switch_code::Alphabet);
    }
    sip_.SwitchPanel(switch_code::FunctionHost);
    EXPECT_EQ(windows().GetPlacement(host().calc().Handle()), (platform::Rect{0, 0, 480, 160}));
    // The tap lands at the doubled offset, so it reaches the key only if hit testing uses the
    // doubled table too.
    Tap(LowerLeftKey());
    EXPECT_TRUE(Visible(host().tip()));
}

} // namespace
} // namespace quillet
