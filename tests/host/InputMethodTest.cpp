#include "quillet/host/InputMethod.h"

#include "HostTestDevice.h"
#include "TestSkin.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "quillet/host/ModuleResources.h"
#include "skin/PreferencesFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

namespace quillet {
namespace {

using platform::HRESULT;
using platform::Rect;
using platform::Text;

// A callback that accepts what it is sent and keeps only a reference count, so a test can see
// whether registering it changes that count.
class RecordingCallback final : public platform::IIMCallback {
  public:
    // Clears the output before refusing, so a caller that ignores the result holds null and not a
    // stale pointer.
    HRESULT QueryInterface(const platform::Guid&, void** object) override {
        *object = nullptr;
        return platform::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++references; }
    // Only counts and does not delete at zero, which lets a test keep the object on the stack.
    uint32_t Release() override { return --references; }
    HRESULT SetImInfo(platform::IMINFO*) override { return platform::S_OK; }
    HRESULT SendVirtualKey(uint8_t, uint32_t) override { return platform::S_OK; }
    HRESULT SendCharEvents(uint32_t, uint32_t, uint32_t, const uint32_t*, const char16_t*) override {
        return platform::S_OK;
    }
    HRESULT SendString(const char16_t*, uint32_t) override { return platform::S_OK; }

    // Starts at 1 for the test that owns the object; any other value afterwards means that someone
    // holds or dropped a reference.
    uint32_t references = 1;
};

// Owns one InputMethod on a fresh device. The order matters: the base constructor has made the
// device current and reset the module state before the input method is created, and the destructor
// here releases it while the base's device still exists.
class InputMethodTest : public testing::HostTestDevice {
  public:
    InputMethodTest(const InputMethodTest&) = delete;
    InputMethodTest& operator=(const InputMethodTest&) = delete;

  protected:
    explicit InputMethodTest(platform::DeviceConfig config = {}) : HostTestDevice(std::move(config)) {
        // A new object carries one reference, which belongs to the fixture and is given back with
        // Release, not delete.
        inputMethod_ = new InputMethod();
    }
    ~InputMethodTest() override {
        if (inputMethod_ != nullptr) {
            inputMethod_->Release();
        }
    }

    // Names the folder twice in different forms: the registry holds the device path with its
    // leading backslash, while the skin writer takes the folder's name below the device's root.
    // Both must mean the same folder, or Select looks for the skin in the wrong place.
    void InstallSkin() {
        SetInstallPath(u"\\Q");
        quillet::testing::WriteAlphabetSkin(device_, "Q");
    }

    platform::WindowManager& windows() { return device_.windows(); }

    // A test that releases the object itself must set this to null, or the destructor would
    // release it a second time.
    InputMethod* inputMethod_ = nullptr;
};

TEST_F(InputMethodTest, QueriesAndConstantAnswers) {
    void* object = nullptr;
    EXPECT_EQ(inputMethod_->QueryInterface(platform::kIInputMethodId, &object), platform::S_OK);
    EXPECT_EQ(object, static_cast<platform::IInputMethod*>(inputMethod_));
    // Gives back the reference that the successful query added; the 1 that remains is the
    // fixture's own.
    EXPECT_EQ(inputMethod_->Release(), 1u);
    EXPECT_EQ(inputMethod_->QueryInterface(platform::kIClassFactoryId, &object), platform::E_NOINTERFACE);
    // The pointer still held the object from the first query, so null here shows that a failed
    // query clears it.
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(inputMethod_->GetImData(4, nullptr), platform::E_NOTIMPL);
    EXPECT_EQ(inputMethod_->SetImData(4, nullptr), platform::E_NOTIMPL);
    // Before Select there is no window to show, hide or move.
    EXPECT_EQ(inputMethod_->Showing(), platform::S_OK);
    EXPECT_EQ(inputMethod_->Hiding(), platform::S_OK);
    EXPECT_EQ(inputMethod_->ReceiveSipInfo(nullptr), platform::S_OK);
    EXPECT_FALSE(inputMethod_->sipWindow().Exists());
}

TEST_F(InputMethodTest, GetInfoMakesTheButtonListsOnce) {
    platform::IMINFO info;
    info.size = 77;
    ASSERT_EQ(inputMethod_->GetInfo(&info), platform::S_OK);
    // The caller fills in the size before the call, and GetInfo must leave it alone; 77 is an
    // arbitrary value that a default could hardly match.
    EXPECT_EQ(info.size, 77u);
    ASSERT_NE(info.narrowImages, nullptr);
    ASSERT_NE(info.wideImages, nullptr);
    EXPECT_EQ(info.narrowImages->ImageWidth(), 16);
    EXPECT_EQ(info.narrowImages->ImageHeight(), 16);
    EXPECT_EQ(info.wideImages->ImageWidth(), 32);
    EXPECT_EQ(info.wideImages->ImageHeight(), 32);
    EXPECT_EQ(info.narrowImages->Count(), 1);
    EXPECT_EQ(info.narrowImages->MaskColor(), platform::Rgb(0, 0, 0));
    EXPECT_EQ(info.narrowIndex, 0);
    EXPECT_EQ(info.wideIndex, 0);
    EXPECT_EQ(info.flags, 3u);

    platform::IMINFO again;
    inputMethod_->GetInfo(&again);
    // The same pointers come back, so asking repeatedly makes no further lists and the caller must
    // not treat them as its own copies.
    EXPECT_EQ(again.narrowImages, info.narrowImages);
    EXPECT_EQ(again.wideImages, info.wideImages);
}

// Needs no device, hence no fixture. For side 16 the pixels looked at are (0, 15), the bottom left
// corner, and (8, 8); black is also the mask colour that GetInfo's narrow list reports, so a black
// corner is left out when the button is drawn.
TEST(ModuleResources, ButtonPicturesHaveTheirSizesAndAMask) {
    for (auto [id, side] : {std::pair{kNarrowButtonBitmap, 16}, std::pair{kWideButtonBitmap, 32}}) {
        std::optional<platform::Bitmap> picture = LoadBitmapResource(id);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(picture->Width(), side);
        EXPECT_EQ(picture->Height(), side);
        EXPECT_EQ(picture->GetPixel(0, side - 1), platform::Rgb(0, 0, 0)) << "a masked corner";
        EXPECT_NE(picture->GetPixel(side / 2, side / 2), platform::Rgb(0, 0, 0)) << "a drawn middle";
    }
    // An id without a picture gives an empty optional.
    EXPECT_FALSE(LoadBitmapResource(135).has_value());
}

// A screen's size and density with the panel rectangle expected on it, in the panel window's own
// coordinates.
struct ScreenCase {
    int32_t width;
    int32_t height;
    int32_t dpi;
    Rect sipRect;
};

class InputMethodScreenTest : public InputMethodTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    InputMethodScreenTest() : InputMethodTest({GetParam().width, GetParam().height, GetParam().dpi, {}}) {}
};

// GetInfo is asked before Select, so the rectangle it announces cannot depend on a window. The sip
// window and the alphabet panel inside it must then both take exactly that rectangle.
TEST_P(InputMethodScreenTest, GetInfoReportsThePanelAtTheDisplayScale) {
    platform::IMINFO info;
    inputMethod_->GetInfo(&info);
    EXPECT_EQ(info.sipRect, GetParam().sipRect);

    InstallSkin();
    platform::WindowHandle panel = CreatePanelWindow();
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    EXPECT_EQ(windows().GetPlacement(inputMethod_->sipWindow().Handle()), GetParam().sipRect);
    EXPECT_EQ(windows().GetPlacement(inputMethod_->sipWindow().alphabet().Handle()), GetParam().sipRect);
    inputMethod_->Deselect();
}

// The panel is 240 x 80 at 96 dpi and grows with the density, not with the screen: 192 / 96 = 2
// gives 480 x 160 even on the screen 640 wide, and 480 x 640 at 96 dpi keeps 240 x 80.
INSTANTIATE_TEST_SUITE_P(Screens, InputMethodScreenTest,
                         ::testing::Values(ScreenCase{240, 320, 96, {0, 0, 240, 80}},
                                           ScreenCase{480, 640, 192, {0, 0, 480, 160}},
                                           ScreenCase{480, 640, 96, {0, 0, 240, 80}},
                                           ScreenCase{640, 480, 192, {0, 0, 480, 160}}));

TEST_F(InputMethodTest, SelectCreatesTheSipWindowInsideThePanel) {
    InstallSkin();
    platform::WindowHandle panel = CreatePanelWindow();
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    EXPECT_EQ(InstallFolder(), u"\\Q");
    const platform::WindowHandle window = inputMethod_->sipWindow().Handle();
    ASSERT_NE(window, platform::kNoWindow);
    EXPECT_EQ(windows().GetParent(window), panel);
    EXPECT_EQ(windows().GetWindowName(window), u"QuilletWnd");
    EXPECT_EQ(windows().GetId(window), 0x19840501u);
    EXPECT_EQ(windows().GetStyle(window), platform::style::Child | platform::style::Visible);
    EXPECT_EQ(windows().GetExStyle(window), platform::ex_style::Topmost);
    // The alphabet panel is found by its child id, which shows that it is a child of the sip
    // window and not of the panel.
    EXPECT_EQ(windows().FindChild(window, 0x1112), inputMethod_->sipWindow().alphabet().Handle());
    EXPECT_EQ(State().Panels.Mode, panel_mode::Alphabet);
    // The first run writes the preferences file.
    EXPECT_TRUE(device_.files().Exists(u"\\Q\\preferences.ini"));
    EXPECT_TRUE(device_.boxes().Shown().empty());

    // The panel is painted from the skin: its background or a key face.
    device_.loop().RunUntilIdle();
    // Screen coordinates: the panel window starts at y = 240, so this is pixel (120, 10) of the
    // sip window. The event loop has to run first, so that pending painting reaches the screen's
    // bitmap.
    const platform::Color painted = device_.screen().bitmap().GetPixel(120, 250);
    EXPECT_TRUE(painted == platform::Rgb(10, 20, 30) || painted == platform::Rgb(60, 60, 200) ||
                painted == platform::Rgb(60, 200, 60))
        << std::hex << painted;
}

// Select puts its own window procedure in front of the panel's, which is how it learns that the
// panel moved. The earlier procedure must still get the messages, and Deselect must put it back.
TEST_F(InputMethodTest, ThePanelWindowShowsTheSipWindowWhenItMoves) {
    InstallSkin();
    platform::WindowHandle panel = CreatePanelWindow();
    const platform::WindowProc original = windows().GetWindowProc(panel);
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    EXPECT_NE(windows().GetWindowProc(panel), original);

    const platform::WindowHandle window = inputMethod_->sipWindow().Handle();
    // Hidden first, so that being visible after the move can only come from the move.
    inputMethod_->Hiding();
    EXPECT_FALSE(windows().IsVisible(window));
    windows().Move(panel, {0, 200, 240, 320});
    EXPECT_TRUE(windows().IsVisible(window));
    EXPECT_GE(PanelMessages()[platform::msg::WindowPosChanged], 1) << "the kept procedure still runs";

    // A second Select without Deselect does not wrap the procedure twice.
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    // The second Select replaces the sip window with a new one. Had it also taken its own
    // procedure for the panel's original, the single Deselect below would restore that one and the
    // comparison with the original would fail.
    EXPECT_NE(inputMethod_->sipWindow().Handle(), window);
    inputMethod_->Deselect();
    EXPECT_EQ(windows().GetWindowProc(panel), original);
    EXPECT_FALSE(windows().Exists(window));
    EXPECT_FALSE(inputMethod_->sipWindow().Exists());
}

TEST_F(InputMethodTest, ShowingHidingAndReceiveSipInfo) {
    InstallSkin();
    ASSERT_EQ(inputMethod_->Select(CreatePanelWindow()), platform::S_OK);
    const platform::WindowHandle window = inputMethod_->sipWindow().Handle();
    EXPECT_EQ(inputMethod_->Hiding(), platform::S_OK);
    EXPECT_FALSE(windows().IsVisible(window));
    EXPECT_EQ(inputMethod_->Showing(), platform::S_OK);
    EXPECT_TRUE(windows().IsVisible(window));

    // Moved away from its place first; otherwise the placement checked below would be right even
    // if ReceiveSipInfo did nothing.
    windows().Move(window, {5, 5, 100, 50});
    platform::SIPINFO info;
    EXPECT_EQ(inputMethod_->ReceiveSipInfo(&info), platform::S_OK);
    EXPECT_EQ(windows().GetPlacement(window), (Rect{0, 0, 240, 80}));
}

// The callback is registered once, before there is any window. The input method itself keeps it
// across Deselect and hands it to the window that the next Select makes.
TEST_F(InputMethodTest, TheCallbackReachesEveryNewSipWindow) {
    InstallSkin();
    RecordingCallback callback;
    EXPECT_EQ(inputMethod_->RegisterCallback(&callback), platform::S_OK);
    platform::WindowHandle panel = CreatePanelWindow();
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    EXPECT_EQ(inputMethod_->sipWindow().callback(), &callback);
    inputMethod_->Deselect();
    EXPECT_EQ(inputMethod_->callback(), &callback);
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    EXPECT_EQ(inputMethod_->sipWindow().callback(), &callback);
    // Registering does not keep the callback alive; that stays with its owner.
    EXPECT_EQ(callback.references, 1u) << "no reference is taken";
}

TEST_F(InputMethodTest, DeselectReleasesTheLanguageListAndTheButtonLists) {
    InstallSkin();
    ASSERT_EQ(inputMethod_->Select(CreatePanelWindow()), platform::S_OK);
    ASSERT_TRUE(ModulePreferences().Languages.has_value());
    platform::IMINFO before;
    inputMethod_->GetInfo(&before);
    EXPECT_EQ(inputMethod_->Deselect(), platform::S_OK);
    // Select had filled the list, as asserted above, so an empty optional here is the work of
    // Deselect. The count goes to 1, not 0.
    EXPECT_FALSE(ModulePreferences().Languages.has_value());
    EXPECT_EQ(ModulePreferences().LanguageCount, 1);
    platform::IMINFO after;
    inputMethod_->GetInfo(&after);
    // GetInfo still has a list to give after Deselect. Comparing it with the earlier pointer would
    // prove little, since a new list may land at the address of a freed one.
    EXPECT_NE(after.narrowImages, nullptr);
}

// A Select that fails part of the way must leave no window in the panel and the panel's procedure
// unchanged. It also turns off activation at startup, both the program in the StartUp folder and
// the stored preference, and tells the user in one message box.
TEST_F(InputMethodTest, AMissingSkinPictureFailsSelect) {
    SetInstallPath(u"\\Q");
    // The skin has the picture for SwitchWnd and no others, so the skin itself is found but
    // loading its pictures fails.
    quillet::testing::WriteSkin(device_, "Q", "blue",
                                {{"SwitchWnd", "switch.png", 4, quillet::testing::MakeStrip(4, 8, 8)}}, {});
    std::optional<Text> startUp = device_.shell().SpecialFolderPath(platform::SpecialFolder::StartUp, true);
    ASSERT_TRUE(startUp.has_value());
    const Text ambit = *startUp + u"\\Ambit.exe";
    ASSERT_TRUE(device_.files().WriteFile(ambit, "program"));
    skin::Preferences stored;
    // Stored as 1, with the program file in place, so that the 0 and the missing file checked
    // later are known to be changes made by Select.
    stored.StartupActivation = 1;
    stored.SetLanguages({u"US"});
    ASSERT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", stored));

    platform::WindowHandle panel = CreatePanelWindow();
    const platform::WindowProc original = windows().GetWindowProc(panel);
    EXPECT_EQ(inputMethod_->Select(panel), platform::E_NOTIMPL);
    EXPECT_FALSE(inputMethod_->sipWindow().Exists());
    EXPECT_TRUE(windows().GetChildren(panel).empty());
    EXPECT_EQ(windows().GetWindowProc(panel), original);
    EXPECT_FALSE(device_.files().Exists(ambit));
    ASSERT_EQ(device_.boxes().Shown().size(), 1u);
    const platform::MessageBoxRecord& box = device_.boxes().Shown()[0];
    EXPECT_EQ(box.owner, platform::kNoWindow);
    EXPECT_EQ(box.text, u"Cannot load Quillet!");
    EXPECT_EQ(box.caption, u"Error!");
    EXPECT_EQ(box.type, platform::box_type::Ok | platform::box_type::TopMost);

    skin::Preferences saved;
    ASSERT_EQ(skin::PreferencesFile::Read(u"\\Q\\preferences.ini", saved),
              skin::PreferencesFile::ReadResult::Loaded);
    EXPECT_EQ(saved.StartupActivation, 0);

    // Deselect is accepted after a failed Select too, when there is nothing left to undo.
    EXPECT_EQ(inputMethod_->Deselect(), platform::S_OK);
}

// Only the folder that Select reads is of interest; no skin is installed, so its result is not
// checked. Without the registry value the earlier folder is cleared, not kept. A path of 1501
// characters is cut to the limit and not refused.
TEST_F(InputMethodTest, InstallPathMissingOrTooLong) {
    SetInstallFolder(u"\\Before");
    inputMethod_->Select(CreatePanelWindow());
    EXPECT_EQ(InstallFolder(), u"");
    inputMethod_->Deselect();

    Text longPath = u"\\" + Text(1500, u'x');
    SetInstallPath(longPath);
    inputMethod_->Select(CreatePanelWindow());
    EXPECT_EQ(InstallFolder(), longPath.substr(0, InputMethod::kMaxInstallPathLength));
    inputMethod_->Deselect();
}

TEST_F(InputMethodTest, TheSettingsKeySetsADisplayFactorWithinItsLimits) {
    // The value written, and the factor Select draws the panels at (0: the
    // display scale).
    const std::pair<const char16_t*, double> cases[] = {
        {u"1.5", 1.5}, {u"4.5", 4.5}, {u"2", 2.0}, {u"0.5", 0.5}, {u"16", 16.0}, {u"0.25", 0},
        {u"17", 0},    {u"-2", 0},    {u"", 0},    {u"1.5x", 0},  {u"wide", 0},  {u"nan", 0},
    };
    // The same value is overwritten in each round, and a new Select must read it afresh. The cases
    // fix the limits: 0.5 and 16 are taken, 0.25 and 17 are not, and text that is a number only in
    // part, like 1.5x, counts as no value.
    for (const auto& [text, factor] : cases) {
        platform::RegistryKey key = 0;
        device_.registry().CreateKey(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet",
                                     &key);
        const Text value(text);
        // The size is in bytes and leaves out a terminating null: 1.5 is three characters, so 6
        // bytes, and the empty text is 0 bytes.
        device_.registry().SetValue(key, u"display_factor", platform::registry_type::String, value.data(),
                                    static_cast<uint32_t>(value.size() * sizeof(char16_t)));
        device_.registry().CloseKey(key);
        inputMethod_->Select(CreatePanelWindow());
        const double expected = factor > 0 ? factor : static_cast<double>(DisplayScale());
        // Exact comparison of doubles works here because the accepted factors, such as 1.5 and
        // 0.5, have exact binary forms.
        EXPECT_EQ(DisplayFactor(), expected) << platform::ToUtf8(text);
        // Lengths follow the factor and are rounded to whole pixels: 240 becomes 360 at 1.5 and
        // 120 at 0.5.
        EXPECT_EQ(Scaled(240), static_cast<int32_t>(std::lround(240 * expected))) << platform::ToUtf8(text);
        inputMethod_->Deselect();
    }
    // Without the value the handheld's display scale counts.
    SetInstallPath(u"\\Q");
    // The last round left a refused value behind. It has to be deleted, or this would test a bad
    // value once more and not a missing one.
    platform::RegistryKey key = 0;
    device_.registry().OpenKey(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet", &key);
    device_.registry().DeleteValue(key, u"display_factor");
    device_.registry().CloseKey(key);
    inputMethod_->Select(CreatePanelWindow());
    EXPECT_EQ(DisplayFactor(), static_cast<double>(DisplayScale()));
    inputMethod_->Deselect();
}

// The install folder may be stored with or without its closing backslash; both must give a path
// with exactly one before the program's name. The records are cleared in each round so that the
// count of 1 is for that round alone.
TEST_F(InputMethodTest, UserOptionsStartsTheSettingsProgram) {
    for (const char16_t* folder : {u"\\Q\\", u"\\Q"}) {
        device_.shell().ClearRecords();
        SetInstallFolder(folder);
        EXPECT_EQ(inputMethod_->UserOptionsDlg(platform::kNoWindow), platform::S_OK);
        ASSERT_EQ(device_.shell().Executions().size(), 1u);
        EXPECT_EQ(device_.shell().Executions()[0].program, u"\\Q\\preferences.exe");
        EXPECT_EQ(device_.shell().Executions()[0].parameters, u"");
        EXPECT_EQ(device_.shell().Executions()[0].mask, 0x440u);
    }
}

// A skin change reaches a running sip window in two steps: the new name is written to the
// preferences file, then a message tells the window to read it. The two skins differ in their
// background colour, which shows the one in use.
TEST_F(InputMethodTest, ThePreferencesMessageShowsTheNewSkin) {
    InstallSkin();
    quillet::testing::WriteAlphabetSkin(device_, "Q", "green");
    std::filesystem::path greenSkin = device_.root() / "Q" / "SIP" / "Skins" / "green.sip";
    std::ofstream(greenSkin, std::ios::app) << "_Alphabet_bkgr=0,200,0\n";
    std::string text;
    {
        // The whole text must be in memory before the file is opened again with trunc, which
        // empties it. The inner scope closes the reader before that.
        std::ifstream in(greenSkin);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first line naming an element wins: put the new colour first.
    std::ofstream(greenSkin, std::ios::trunc) << "_Alphabet_bkgr=0,200,0\n" << text;

    ASSERT_EQ(inputMethod_->Select(CreatePanelWindow()), platform::S_OK);
    EXPECT_EQ(inputMethod_->sipWindow().alphabet().background(), platform::Rgb(10, 20, 30));

    // A copy: the module's own preferences still name the old skin, so the new one can only be
    // picked up from the file.
    skin::Preferences changed = ModulePreferences();
    changed.SkinName = u"green";
    ASSERT_TRUE(skin::PreferencesFile::Write(u"\\Q\\preferences.ini", changed));
    const uint32_t message = TelecommunicationMessage();
    ASSERT_NE(message, 0u);
    // Send returns once the window has handled the message, so the new background can be checked
    // without running the event loop.
    EXPECT_EQ(windows().Send(inputMethod_->sipWindow().Handle(), message, 0, 0), 0);
    EXPECT_EQ(inputMethod_->sipWindow().alphabet().background(), platform::Rgb(0, 200, 0));
    EXPECT_TRUE(inputMethod_->sipWindow().alphabet().Exists());
}

// Release without a Deselect before it: dropping the last reference must itself undo what Select
// did, or the panel would go on calling a procedure whose input method is gone.
TEST_F(InputMethodTest, ReleasingWhileSelectedPutsThePanelBack) {
    InstallSkin();
    platform::WindowHandle panel = CreatePanelWindow();
    const platform::WindowProc original = windows().GetWindowProc(panel);
    ASSERT_EQ(inputMethod_->Select(panel), platform::S_OK);
    const platform::WindowHandle window = inputMethod_->sipWindow().Handle();
    EXPECT_EQ(State().LockCount, 1);
    inputMethod_->Release();
    // Keeps the fixture's destructor from releasing the destroyed object again.
    inputMethod_ = nullptr;
    EXPECT_EQ(State().LockCount, 0);
    EXPECT_EQ(windows().GetWindowProc(panel), original);
    EXPECT_FALSE(windows().Exists(window));
}

} // namespace
} // namespace quillet
