/*
 * Exercises the whole SIP window on a device with the shipped skins and languages: which panel it
 * shows, how it reacts to messages, and what it gives back when a panel goes. Switching destroys
 * the shown panel and makes the next one, so tests look at child window ids, key table contents
 * and font users afterwards. New preferences travel by file: a test writes preferences.ini, sends
 * TelecommunicationMessage, and the window reads the file and makes its panel again. Taps pass
 * through the event loop, while messages are sent directly and need a loop run before the screen
 * is read.
 */
#include "quillet/host/SipWindow.h"

#include "SipTestDevice.h"
#include "platform/FileSystem.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "skin/PreferencesFile.h"
#include "skin/SkinFile.h"

namespace quillet {
namespace {

using platform::WindowHandle;

// Inherits the base constructors, so a derived fixture can pass another device configuration.
class SipWindowTest : public testing::SipTestDevice {
  protected:
    using SipTestDevice::SipTestDevice;

    // Holds one id as long as a single panel is shown; a panel left behind by a switch would
    // appear as a second.
    std::vector<uint32_t> ChildIds() {
        std::vector<uint32_t> ids;
        for (WindowHandle child : windows().GetChildren(sip_.Handle())) {
            ids.push_back(windows().GetId(child));
        }
        return ids;
    }
};

TEST_F(SipWindowTest, StartsWithTheAlphabetAndSwitchKeysChangePanels) {
    // A mode left over from earlier must not decide the first panel: creation shows the alphabet
    // and sets the mode to match.
    State().Panels.Mode = panel_mode::Numpad;
    ASSERT_TRUE(CreateSip());
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kAlphabetId});
    EXPECT_EQ(State().Panels.Mode, panel_mode::Alphabet);

    Tap(AlphabetKey(54));
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kNumpadId});
    EXPECT_EQ(State().Panels.Mode, panel_mode::Numpad);
    EXPECT_FALSE(State().Panels.Recreating);

    Tap(NumpadKey(12));
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kFunctionHostId});
    EXPECT_EQ(windows().GetWindowName(sip_.functionHost().Handle()), u"TempWnd");
    EXPECT_EQ(State().Panels.Mode, panel_mode::Calculator);

    sip_.SwitchPanel(switch_code::Alphabet);
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kAlphabetId});
    EXPECT_EQ(sip_.alphabet().currentLanguage(), 0);
    TapAlphabet({55});
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kFunctionHostId});
    // A code that names no panel leaves the present one in place.
    sip_.SwitchPanel(9);
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kFunctionHostId});
}

TEST_F(SipWindowTest, SwitchCodeOneStartsTheFullScreenKeyboardAndKeepsThePanel) {
    // The folder ends in a backslash here, and the program path below must still have only one
    // between the folder and "Plinth".
    SetInstallFolder(u"\\Q\\");
    ASSERT_TRUE(CreateSip());
    Tap(AlphabetKey(0));
    ASSERT_EQ(device_.shell().Executions().size(), 1u);
    EXPECT_EQ(device_.shell().Executions()[0].program, u"\\Q\\Plinth\\Plinth.exe");
    EXPECT_EQ(device_.shell().Executions()[0].parameters, u"");
    EXPECT_EQ(device_.shell().Executions()[0].mask, 0x440u);
    // The full screen keyboard is a separate program, so this switch code must not destroy the
    // panel or leave the Recreating flag set.
    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kAlphabetId});
    EXPECT_FALSE(State().Panels.Recreating);
}

TEST_F(SipWindowTest, AMissingAlphabetPictureRefusesTheWindow) {
    // Deletes the device's own copy, not the shipped picture. It has to happen before CreateSip,
    // since only the first creation is this strict.
    ASSERT_TRUE(device_.files().DeleteFile(u"\\Q\\SIP\\Skins\\blue_enter2.png"));
    EXPECT_FALSE(CreateSip());
    EXPECT_FALSE(sip_.Exists());
    // A refused creation must also undo its own work: faces and languages loaded before the
    // failure are released again.
    EXPECT_EQ(sip_.alphabet().faceCount(), 0);
    EXPECT_EQ(sip_.alphabet().languageCount(), 0);
    EXPECT_EQ(testing::CountWindows(windows()), 1u) << "only the panel's own window";
}

TEST_F(SipWindowTest, AMissingPictureLaterOnlyLeavesItUndrawn) {
    ASSERT_TRUE(CreateSip());
    // The pictures go after the first creation has succeeded. From then on a missing one no longer
    // refuses the panel; its face slot just stays without a bitmap, as face 2 shows for
    // blue_enter1.png.
    ASSERT_TRUE(device_.files().DeleteFile(u"\\Q\\SIP\\Skins\\blue_digit.png"));
    ASSERT_TRUE(device_.files().DeleteFile(u"\\Q\\SIP\\Skins\\blue_enter1.png"));
    sip_.SwitchPanel(switch_code::Numpad);
    EXPECT_TRUE(sip_.numpad().Exists());
    sip_.SwitchPanel(switch_code::Alphabet);
    EXPECT_TRUE(sip_.alphabet().Exists());
    EXPECT_EQ(sip_.alphabet().face(2).bitmap(), nullptr);
}

TEST_F(SipWindowTest, ThePreferencesMessageShowsThePanelAgainWithTheNewSkin) {
    ASSERT_TRUE(CreateSip());
    sip_.SwitchPanel(switch_code::Numpad);
    const platform::Color blue = skin::SkinColour(u"Numpad_bkgr", u"blue");
    EXPECT_EQ(sip_.numpad().background(), blue);
    // Kept to prove that the panel is really made anew and not merely repainted.
    const WindowHandle before = sip_.numpad().Handle();

    // A copy is changed, not the module's preferences, so the new values can reach the window only
    // through the file and the message.
    skin::Preferences changed = ModulePreferences();
    changed.SkinName = u"graphite";
    changed.GesturesOn = 0;
    ASSERT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", changed));
    EXPECT_EQ(windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0), 0);

    EXPECT_EQ(ChildIds(), std::vector<uint32_t>{SipWindow::kNumpadId});
    EXPECT_NE(sip_.numpad().Handle(), before);
    EXPECT_NE(sip_.numpad().background(), blue);
    EXPECT_EQ(sip_.numpad().background(), skin::SkinColour(u"Numpad_bkgr", u"graphite"));
    EXPECT_EQ(sip_.numpad().gesturesOn(), 0);
    // The new panel is painted by the event loop, so it has to run before the screen is read.
    device_.loop().RunUntilIdle();
    // Key 0 spans 0 to 20 both ways, so its centre is (10, 10) from the origin. Taking off 8 and 9
    // gives (2, 1), the same pixel that is read from the face picture.
    EXPECT_EQ(device_.screen().bitmap().GetPixel(NumpadKey(0).x - 8, NumpadKey(0).y - 9),
              sip_.numpad().face(1).bitmap()->GetPixel(2, 1))
        << "the keypad is drawn from graphite's pictures";
}

// Whatever languages the preferences name, the keyboard types: names
// without a file are left out, and with none left the US layout stays.
TEST_F(SipWindowTest, LanguagesWithoutAFileAreLeftOutAndTheKeyboardStillTypes) {
    ASSERT_TRUE(CreateSip());
    struct Case {
        std::vector<platform::Text> languages;
        int32_t count;
    };
    // With no usable name the count is 1, the US layout. In the last case Klingon is dropped and
    // the other two remain. Names that look like paths are treated as languages without a file.
    const Case cases[] = {
        {{u"Klingon"}, 1},
        {{u"..\\..\\registry", u"C:\\x"}, 1},
        {{u"Klingon", u"French", u"German"}, 2},
    };
    // One window serves all the cases, so each message must replace the list of the round before
    // and not add to it.
    for (const Case& c : cases) {
        skin::Preferences changed = ModulePreferences();
        changed.SetLanguages(c.languages);
        ASSERT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", changed));
        windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
        EXPECT_EQ(sip_.alphabet().languageCount(), c.count);
        // Cleared for each case; otherwise text typed in an earlier round would let this one pass.
        callback_.typed.clear();
        TapAlphabet({14});
        EXPECT_FALSE(callback_.typed.empty()) << platform::ToUtf8(c.languages.front());
    }
}

// The desktop keyboard names the language of the system's layout; only a
// language of the list is shown, found without regard to case. The
// language shown is what the other message answers, cut to its buffer.
TEST_F(SipWindowTest, TheSelectLanguageMessageShowsALanguageOfTheList) {
    skin::Preferences changed = ModulePreferences();
    changed.SetLanguages({u"US", u"French", u"German"});
    // The message sent near the end reads the file again, so the three languages must be there as
    // well as in the module's preferences.
    ASSERT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", changed));
    ModulePreferences().LoadPreferences();
    ASSERT_TRUE(CreateSip());
    auto send = [&](const char16_t* name) {
        return windows().Send(sip_.Handle(), SelectLanguageMessage(), 0,
                              reinterpret_cast<platform::LParam>(name));
    };
    // The order matters: German is chosen first, and each of the refused names after it must
    // answer 0 and leave German, index 2, shown. The label tells the layouts apart, as German has
    // z where US has y.
    struct Case {
        const char16_t* name;
        platform::LResult answer;
        int32_t language;
        const char16_t* yLabel; // the key in the US y place
        const char16_t* shown;
    } cases[] = {
        {u"german", 1, 2, u"z", u"German"}, {u"Klingon", 0, 2, u"z", u"German"},
        {u"..\\US", 0, 2, u"z", u"German"}, {nullptr, 0, 2, u"z", u"German"},
        {u"US", 1, 0, u"y", u"US"},
    };
    // The buffer is filled with '#', so a character the window did not write shows up in the
    // comparison. It has exactly the given capacity and no extra room counted for a terminator.
    auto shown = [&](size_t capacity) {
        platform::Text name(capacity, u'#');
        const platform::LResult length = windows().Send(sip_.Handle(), ShownLanguageMessage(), capacity,
                                                        reinterpret_cast<platform::LParam>(name.data()));
        return std::pair{length, name};
    };
    for (const Case& c : cases) {
        EXPECT_EQ(send(c.name), c.answer) << (c.name ? platform::ToUtf8(c.name) : "null");
        EXPECT_EQ(sip_.alphabet().currentLanguage(), c.language);
        ASSERT_NE(sip_.alphabet().language().Variant(20, 0, 0), nullptr);
        EXPECT_EQ(platform::Text(sip_.alphabet().language().Variant(20, 0, 0)->Label()), c.yLabel);
        const platform::Text want(c.shown);
        EXPECT_EQ(shown(want.size()), std::pair(static_cast<platform::LResult>(want.size()), want));
        // A short buffer gets the start of the name, and the whole length.
        EXPECT_EQ(shown(1), std::pair(static_cast<platform::LResult>(want.size()), want.substr(0, 1)));
    }
    // The alphabet made anew after another panel keeps the language shown
    // by name; new preferences start from their first language.
    EXPECT_EQ(send(u"French"), 1);
    sip_.SwitchPanel(switch_code::Numpad);
    sip_.SwitchPanel(switch_code::Alphabet);
    EXPECT_EQ(sip_.alphabet().currentLanguage(), 1);
    windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
    EXPECT_EQ(sip_.alphabet().currentLanguage(), 0);
    // A second round trip shows that the message also made the window forget French; otherwise the
    // new alphabet would bring it back.
    sip_.SwitchPanel(switch_code::Numpad);
    sip_.SwitchPanel(switch_code::Alphabet);
    EXPECT_EQ(sip_.alphabet().currentLanguage(), 0);
}

// Labels of every script are drawn with their letters: the key in the q
// place shows an Arabic, Hebrew, Thai or Devanagari letter or mark, whose
// faces the key font (DejaVu Sans here, without Thai or Devanagari) may
// lack, neither as the missing-glyph box (an unassigned code point) nor
// blank.
TEST_F(SipWindowTest, LabelsOfEveryScriptAreDrawnNotAsBoxes) {
    ASSERT_TRUE(CreateSip());
    constexpr int32_t kQ = 15;
    auto keyPicture = [&](const char* code) {
        std::string lines;
        for (int32_t key = 0; key < 64; ++key) {
            lines += key == kQ ? std::string(code) + " " + code + "\n" : "0020 0020\n";
        }
        EXPECT_TRUE(device_.files().WriteFile(u"\\Q\\SIP\\Languages\\Script.lang", lines));
        skin::Preferences changed = ModulePreferences();
        changed.SetLanguages({u"Script"});
        EXPECT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", changed));
        windows().Send(sip_.Handle(), TelecommunicationMessage(), 0, 0);
        device_.loop().RunUntilIdle();
        const KeyRecord& key = AlphabetRecord(kQ);
        std::vector<platform::Color> pixels;
        for (int32_t y = origin_.y + key.top; y < origin_.y + key.bottom; ++y) {
            for (int32_t x = origin_.x + key.left; x < origin_.x + key.right; ++x) {
                pixels.push_back(device_.screen().bitmap().GetPixel(x, y));
            }
        }
        return pixels;
    };
    const auto blank = keyPicture("0020");
    const auto box = keyPicture("0378");
    // Checked first, because if the box looked like an empty key, comparing the letters with it
    // would prove nothing.
    ASSERT_TRUE(box != blank) << "the missing-glyph box is drawn";
    // 0E38 and 0E36 are Thai vowel signs below and above their letter, 05B8
    // a Hebrew point: marks that take no room, shown on a dotted circle.
    for (const char* letter : {"0627", "05E9", "0E1F", "0915", "0E38", "0E36", "05B8"}) {
        const auto picture = keyPicture(letter);
        // Compared inside EXPECT_TRUE so that a failure names the letter instead of printing every
        // pixel.
        EXPECT_TRUE(picture != blank) << letter << " is not drawn";
        EXPECT_TRUE(picture != box) << letter << " is drawn as the missing-glyph box";
    }
}

TEST_F(SipWindowTest, TheCallbackReachesThePanelShown) {
    ASSERT_TRUE(CreateSip());
    testing::RecordingCallback other;
    sip_.AttachCallback(&other);
    EXPECT_EQ(sip_.alphabet().sender().callback(), &other);
    // The numpad is created only now, after the callback was attached, so the window has to
    // remember it and hand it to each new panel.
    sip_.SwitchPanel(switch_code::Numpad);
    EXPECT_EQ(sip_.numpad().sender().callback(), &other);
    Tap(NumpadKey(31));
    EXPECT_EQ(other.typed, u"1");
    EXPECT_TRUE(callback_.log.empty());
}

TEST_F(SipWindowTest, SwitchingAThousandTimesLeaksNothing) {
    ASSERT_TRUE(CreateSip());
    const size_t windowCount = testing::CountWindows(windows());
    const std::shared_ptr<const platform::Font> font = sip_.alphabet().labelFont();
    ASSERT_TRUE(font);
    // This count includes the local pointer above and the panel's own hold on the font, so it
    // serves as a baseline and its exact value does not matter.
    const long fontUsers = font.use_count();

    // The assertions are fatal so that a leak stops at its first round, whose number is printed,
    // and does not repeat up to a thousand times.
    for (int32_t i = 0; i < 1000; ++i) {
        sip_.SwitchPanel(switch_code::Numpad);
        ASSERT_TRUE(testing::HoldsNothing(sip_.alphabet())) << i;
        ASSERT_EQ(sip_.alphabet().language().keyCount(), 0);
        sip_.SwitchPanel(switch_code::FunctionHost);
        ASSERT_TRUE(testing::HoldsNothing(sip_.numpad())) << i;
        sip_.SwitchPanel(switch_code::Alphabet);
        ASSERT_TRUE(testing::HoldsNothing(sip_.numpad())) << i;
        ASSERT_EQ(testing::CountWindows(windows()), windowCount) << i;
        ASSERT_EQ(sip_.alphabet().faceCount(), 4);
        ASSERT_EQ(sip_.alphabet().languageCount(), 3);
    }
    // The panel holds the same cached font again, and nothing else does.
    EXPECT_EQ(sip_.alphabet().labelFont(), font);
    EXPECT_EQ(font.use_count(), fontUsers);
    sip_.Destroy();
    EXPECT_TRUE(testing::HoldsNothing(sip_.alphabet()));
    // Destroying the window gives up just one hold, the panel's; the local pointer still keeps the
    // font.
    EXPECT_EQ(font.use_count(), fontUsers - 1);
}

// Runs on a 480 x 640 screen at 192 dpi, where the module works at scale 2.
class HighResolutionSipWindowTest : public SipWindowTest {
  protected:
    HighResolutionSipWindowTest() : SipWindowTest(platform::DeviceConfig{480, 640, 192, {}}) {}
};

TEST_F(HighResolutionSipWindowTest, KeyTablesAreDoubledOnce) {
    ASSERT_EQ(DisplayScale(), 2);
    ASSERT_TRUE(CreateSip());
    // One round would not notice repeated doubling. Key 0 of the numpad is designed as 20 x 20 and
    // must be 40 x 40 both times; doubling on every creation would make it 80 x 80 in the second
    // round.
    for (int32_t round = 0; round < 2; ++round) {
        sip_.SwitchPanel(switch_code::Numpad);
        const KeyRecord& first = numpad_layout::Table().keys()[0];
        EXPECT_EQ((platform::Rect{first.left, first.top, first.right, first.bottom}),
                  (platform::Rect{0, 0, 40, 40}));
        sip_.SwitchPanel(switch_code::Alphabet);
        const KeyRecord& last = alphabet_layout::Table().keys()[63];
        EXPECT_EQ((platform::Rect{last.left, last.top, last.right, last.bottom}),
                  (platform::Rect{446, 128, 478, 158}));
    }
    EXPECT_EQ(windows().GetPlacement(sip_.alphabet().Handle()), (platform::Rect{0, 0, 480, 160}));
    // The "_VGA" pictures are twice as tall.
    EXPECT_EQ(sip_.alphabet().face(0).height(), 34);
    // The tap points come from the doubled table, so typing the right letters shows that drawing
    // size, hit testing and screen position agree.
    TapAlphabet({33, 17});
    EXPECT_EQ(callback_.typed, u"he");
}

} // namespace
} // namespace quillet
