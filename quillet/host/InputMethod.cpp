/*
 * Connects the input method's COM interface to Quillet's own window. Select reads the settings,
 * creates that window as a child of the system's panel window and then replaces the panel window's
 * procedure; Deselect and the destructor undo both. The replaced procedure is a free function
 * without an object, so the window handles and the kept procedure live in ModuleState. The
 * callback may be registered before or after Select, since both pass it to the window.
 */
#include "quillet/host/InputMethod.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"
#include "quillet/host/ModuleResources.h"
#include "quillet/host/ModuleState.h"
#include "skin/InstallPaths.h"
#include "skin/ModuleValues.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillet {

using platform::Device;
using platform::Guid;
using platform::HRESULT;
using platform::LParam;
using platform::LResult;
using platform::Text;
using platform::WindowHandle;
using platform::WParam;

namespace {

constexpr char16_t kWindowClassName[] = u"QuilletSipWindow";
constexpr char16_t kSettingsKey[] = u"Software\\Norvane\\Quillet";

// Runs in place of the panel window's own procedure while selected.
LResult PanelProcedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    ModuleState& state = State();
    // A change of the panel's position makes Quillet's window visible again; the message still
    // goes on to the kept procedure.
    if (message == platform::msg::WindowPosChanged && state.QuilletWindow != platform::kNoWindow) {
        Device::Current().windows().Show(state.QuilletWindow, platform::show::Show);
    }
    // The kept procedure is null while SubclassPanel is between installing this procedure and
    // storing the old one, so a message arriving then gets the default handling.
    if (state.KeptProcedure == nullptr) {
        return platform::DefaultWindowProc(window, message, wParam, lParam);
    }
    return state.KeptProcedure(window, message, wParam, lParam);
}

std::unique_ptr<platform::ImageList> MakeButtonImages(uint32_t bitmapId, int32_t imageWidth) {
    // A missing bitmap gives null, and GetInfo tries again at its next call.
    std::optional<platform::Bitmap> bitmap = LoadBitmapResource(bitmapId);
    if (!bitmap) {
        return nullptr;
    }
    return platform::ImageList::Create(*bitmap, imageWidth, 1, platform::Rgb(0, 0, 0));
}

// A string value of the input method's settings key, when there is one.
std::optional<Text> ReadSetting(platform::TextView name) {
    platform::Registry& registry = Device::Current().registry();
    std::optional<Text> text;
    platform::RegistryKey key = 0;
    if (registry.OpenKey(platform::registry_root::CurrentUser, kSettingsKey, &key) !=
        platform::RegistryResult::Success) {
        return text;
    }
    uint32_t size = 0;
    uint32_t type = 0;
    // The first query, without a buffer, gives only the type and the size in bytes. Values of
    // other types count as absent.
    if (registry.QueryValue(key, name, &type, nullptr, &size) == platform::RegistryResult::Success &&
        type == platform::registry_type::String) {
        // The extra character guarantees a terminating zero even when the stored string has none:
        // 10 bytes give 6 characters, a capacity of 12 bytes. The text ends at the first zero.
        std::vector<char16_t> buffer(size / sizeof(char16_t) + 1, u'\0');
        auto capacity = static_cast<uint32_t>(buffer.size() * sizeof(char16_t));
        if (registry.QueryValue(key, name, nullptr, buffer.data(), &capacity) ==
            platform::RegistryResult::Success) {
            text = Text(buffer.data());
        }
    }
    registry.CloseKey(key);
    return text;
}

} // namespace

InputMethod::InputMethod() {
    ModuleState& state = State();
    // A new object starts with the calculator and nothing to restore, whatever an earlier object
    // left in the module's state.
    state.Panels.Recreating = false;
    state.Panels.Mode = panel_mode::Calculator;
    platform::Screen& screen = Device::Current().screen();
    // The resolution is read once for the module, but the screen height is taken anew for each
    // object.
    if (!state.DpiRead) {
        state.LogicalDpiX = screen.Dpi();
        state.LogicalDpiY = screen.Dpi();
        state.DpiRead = true;
    }
    skin::Module().SetScreen(screen.Height(), state.LogicalDpiX);
    ++state.LockCount;
}

InputMethod::~InputMethod() {
    --State().LockCount;
    narrowImages_.reset();
    wideImages_.reset();
    // Leaving the replaced procedure in place would leave the panel's
    // window calling into a library that may be unloaded next.
    RestorePanelProcedure();
    sipWindow_.Destroy();
}

HRESULT InputMethod::QueryInterface(const Guid& interfaceId, void** object) {
    if (object == nullptr) {
        return kNullPointerResult;
    }
    // Both identifiers are answered with the same pointer, and the reference added here belongs to
    // the caller.
    if (interfaceId == platform::kIUnknownId || interfaceId == platform::kIInputMethodId) {
        *object = static_cast<platform::IInputMethod*>(this);
        AddRef();
        return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
}

platform::Rect InputMethod::PanelRect() const {
    return Scaled({0, 0, 240, 80});
}

void InputMethod::ReadInstallFolder() {
    Text folder = ReadSetting(u"install_path").value_or(Text());
    // A missing value gives an empty folder, and a longer path is cut to the limit, not refused.
    if (folder.size() > kMaxInstallPathLength) {
        folder.resize(kMaxInstallPathLength);
    }
    SetInstallFolder(std::move(folder));
}

void InputMethod::ReadDisplayFactor() {
    double factor = 0;
    if (const std::optional<Text> text = ReadSetting(u"display_factor")) {
        const std::string digits = platform::ToUtf8(*text);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), factor);
        // The whole text has to be a number: "1.5x", " 1.5" and "+1.5" are all refused. The range
        // tests are written negated so that "nan", which from_chars accepts, fails them too. A
        // refused or missing value leaves the factor at 0.
        if (error != std::errc() || end != digits.data() + digits.size() ||
            !(factor >= kLeastDisplayFactor) || !(factor <= kMostDisplayFactor)) {
            factor = 0;
        }
    }
    SetDisplayFactor(factor);
}

void InputMethod::SubclassPanel(WindowHandle sipWindow) {
    ModuleState& state = State();
    // Select has just made a new window, so the handle is renewed even when the panel window is
    // already subclassed.
    state.QuilletWindow = sipWindow_.Handle();
    if (state.SubclassedWindow == sipWindow) {
        return;
    }
    // The state has room for one kept procedure, so the earlier window is released first. That
    // call also clears QuilletWindow, which is why it is set again below.
    RestorePanelProcedure();
    platform::WindowProc kept = Device::Current().windows().SetWindowProc(sipWindow, &PanelProcedure);
    if (kept != nullptr) {
        state.SubclassedWindow = sipWindow;
        state.KeptProcedure = kept;
        state.QuilletWindow = sipWindow_.Handle();
    }
}

void InputMethod::RestorePanelProcedure() {
    ModuleState& state = State();
    if (state.SubclassedWindow != platform::kNoWindow) {
        Device* device = Device::CurrentOrNull();
        // The old procedure goes back only while ours is still the one installed; otherwise a
        // procedure that someone else set later would be thrown out. With no device left only the
        // state is cleared, and a second call finds nothing to do.
        if (device != nullptr && device->windows().GetWindowProc(state.SubclassedWindow) == &PanelProcedure) {
            device->windows().SetWindowProc(state.SubclassedWindow, state.KeptProcedure);
        }
    }
    state.SubclassedWindow = platform::kNoWindow;
    state.KeptProcedure = nullptr;
    state.QuilletWindow = platform::kNoWindow;
}

void InputMethod::FailSelect() {
    Device& device = Device::Current();
    if (std::optional<Text> startUp =
            device.shell().SpecialFolderPath(platform::SpecialFolder::StartUp, true)) {
        // Removing the backslash first keeps the path to a single separator. If the folder cannot
        // be found, the preference is still turned off and saved.
        device.files().DeleteFile(skin::WithoutTrailingBackslash(*startUp) + u"\\Ambit.exe");
    }
    skin::Preferences& preferences = ModulePreferences();
    preferences.StartupActivation = 0;
    preferences.SavePreferences();
    device.boxes().Show(platform::kNoWindow, u"Cannot load Quillet!", u"Error!",
                        platform::box_type::Ok | platform::box_type::TopMost);
}

HRESULT InputMethod::Select(WindowHandle sipWindow) {
    // Settings are read again at each selection, before PanelRect gives the new window its size.
    ReadInstallFolder();
    ReadDisplayFactor();
    ModulePreferences().LoadPreferences();
    panelWindow_ = sipWindow;
    // A second Select without a Deselect would still have the old window.
    sipWindow_.Destroy();

    platform::WindowManager& windows = Device::Current().windows();
    // The class stays registered after the window is destroyed, so later selections find it.
    if (!windows.IsClassRegistered(kWindowClassName)) {
        windows.RegisterClass(kWindowClassName, &platform::DefaultWindowProc, platform::Rgb(0, 0, 0),
                              platform::class_style::HorizontalRedraw |
                                  platform::class_style::VerticalRedraw);
    }
    const bool created =
        sipWindow_.Create(u"QuilletWnd", platform::style::Child | platform::style::Visible, PanelRect(),
                          sipWindow, kSipWindowId, platform::ex_style::Topmost, kWindowClassName);
    if (!created) {
        FailSelect();
        return platform::E_NOTIMPL;
    }
    // A callback registered before this selection is handed to the new window here.
    if (callback_ != nullptr) {
        sipWindow_.AttachCallback(callback_);
    }
    // This comes last because it stores the new window's handle for PanelProcedure to show.
    SubclassPanel(sipWindow);
    return platform::S_OK;
}

HRESULT InputMethod::Deselect() {
    // GetInfo builds the image lists again when they are next asked for.
    narrowImages_.reset();
    wideImages_.reset();
    ModulePreferences().ReleaseLanguages();
    sipWindow_.Destroy();
    RestorePanelProcedure();
    return platform::S_OK;
}

HRESULT InputMethod::Showing() {
    // Before Select, or after it failed, there is no window, and the call still succeeds.
    if (sipWindow_.Exists()) {
        sipWindow_.Show(true);
    }
    return platform::S_OK;
}

HRESULT InputMethod::Hiding() {
    if (sipWindow_.Exists()) {
        sipWindow_.Show(false);
    }
    return platform::S_OK;
}

HRESULT InputMethod::GetInfo(platform::IMINFO* info) {
    if (!narrowImages_) {
        narrowImages_ = MakeButtonImages(kNarrowButtonBitmap, 16);
    }
    if (!wideImages_) {
        wideImages_ = MakeButtonImages(kWideButtonBitmap, 32);
    }
    // The image lists are made even when the caller passes no structure to fill.
    if (info == nullptr) {
        return platform::S_OK;
    }
    // The lists remain owned by this object: the pointers handed out end with Deselect or the
    // destructor.
    info->narrowImages = narrowImages_.get();
    info->wideImages = wideImages_.get();
    info->narrowIndex = 0;
    info->wideIndex = 0;
    info->flags = platform::sip_flag::On | platform::sip_flag::Docked;
    info->sipRect = PanelRect();
    return platform::S_OK;
}

HRESULT InputMethod::ReceiveSipInfo(platform::SIPINFO*) {
    if (sipWindow_.Exists()) {
        // The panel's details passed in are ignored; the window returns to its own fixed rectangle
        // and is redrawn.
        Device::Current().windows().Move(sipWindow_.Handle(), PanelRect(), true);
        sipWindow_.Invalidate();
    }
    return platform::S_OK;
}

HRESULT InputMethod::RegisterCallback(platform::IIMCallback* callback) {
    // Kept without adding a reference, so the caller must keep the callback alive while it is
    // registered. Select reads it for windows made later.
    callback_ = callback;
    sipWindow_.AttachCallback(callback);
    return platform::S_OK;
}

HRESULT InputMethod::GetImData(uint32_t, void*) {
    return platform::E_NOTIMPL;
}

HRESULT InputMethod::SetImData(uint32_t, void*) {
    return platform::E_NOTIMPL;
}

HRESULT InputMethod::UserOptionsDlg(WindowHandle) {
    Text program = skin::WithoutTrailingBackslash(InstallFolder()) + u"\\preferences.exe";
    // The outcome of the start is not looked at, so S_OK does not mean that the program runs.
    Device::Current().shell().Execute(
        program, u"", platform::execute_mask::NoCloseProcess | platform::execute_mask::FlagNoUi);
    return platform::S_OK;
}

} // namespace quillet
