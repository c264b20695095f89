/*
 * Keeps one input method object running inside a docked window and tells it and the layout
 * listener about changes. A request from the shell or from the registry value ends in MakeCurrent,
 * which replaces the old object, stores the new choice and runs the start-up calls. Show, Hide and
 * Dock then act on whichever of window and object exist, so they may be called before either does.
 * The window outlives a change of input method, and height_ and shown_ carry over to the next one.
 */
#include "device/SipHost.h"

#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"

namespace device {

namespace {

using GetClassObjectFunction = platform::HRESULT (*)(const platform::Guid& classId,
                                                     const platform::Guid& interfaceId, void** object);
using CanUnloadNowFunction = platform::HRESULT (*)();

constexpr platform::TextView kSipWindowClass = u"SipHostWindow";

platform::LResult SipWindowProc(platform::WindowHandle window, uint32_t message, platform::WParam wParam,
                                platform::LParam lParam) {
    return platform::DefaultWindowProc(window, message, wParam, lParam);
}

} // namespace

std::optional<platform::Text> InputMethodLibrary(platform::Device& device,
                                                 const platform::Guid& inputMethod) {
    platform::Text key = u"CLSID\\" + inputMethod.ToText() + u"\\InprocServer32";
    auto path = device.registry().ReadText(platform::registry_root::ClassesRoot, key, u"");
    // An empty path counts as not registered, so callers need to test only the optional.
    if (!path || path->empty()) {
        return std::nullopt;
    }
    return path;
}

SipHost::SipHost(platform::Device& device) : device_(device), callback_(device) {
    // The handler holds this object's address, which is why the destructor removes it first. The
    // shell gets only the success flag; the error text ends here.
    device_.shell().SetSipHandler([this](const platform::Guid& inputMethod) {
        std::string error;
        return MakeCurrent(inputMethod, error);
    });
}

SipHost::~SipHost() {
    device_.shell().SetSipHandler(nullptr);
    // Comes before the window is destroyed, so that Deselect runs while the window given to Select
    // still exists.
    Unload();
    if (window_) {
        device_.windows().Destroy(window_);
    }
}

bool SipHost::EnsureWindow() {
    auto& windows = device_.windows();
    // A handle alone is not enough: if the window was destroyed elsewhere, a new one is made.
    if (window_ && windows.Exists(window_)) {
        return true;
    }
    if (!windows.IsClassRegistered(kSipWindowClass)) {
        windows.RegisterClass(kSipWindowClass, SipWindowProc, platform::Rgb(0, 0, 0));
    }
    platform::CreateInfo info;
    info.className = kSipWindowClass;
    info.windowName = u"SipWindow";
    // Show or Hide may have run before there was a window; shown_ carries their result into the
    // new one.
    info.style = platform::style::Popup | (shown_ ? platform::style::Visible : 0);
    info.exStyle = platform::ex_style::Topmost | platform::ex_style::NoActivate;
    const auto& screen = device_.screen();
    info.rect = {0, screen.Height() - height_, screen.Width(), screen.Height()};
    window_ = windows.Create(info);
    return window_ != platform::kNoWindow;
}

platform::Point SipHost::Origin() const {
    return device_.windows().ClientToScreen(window_, {0, 0});
}

void SipHost::Place() {
    const auto& screen = device_.screen();
    // On a screen of 240 by 320 with a height of 80, the panel spans rows 240 to 320 over the full
    // width.
    platform::Rect rect{0, screen.Height() - height_, screen.Width(), screen.Height()};
    device_.windows().Move(window_, rect);
    if (layoutListener_) {
        layoutListener_(shown_ ? height_ : 0);
    }
}

void SipHost::Dock() {
    if (window_) {
        Place();
    }
    if (inputMethod_) {
        SendSipInfo();
    }
}

void SipHost::SendSipInfo() {
    platform::SIPINFO sipInfo;
    sipInfo.flags = platform::sip_flag::Docked | (shown_ ? platform::sip_flag::On : 0);
    const auto& screen = device_.screen();
    sipInfo.visibleDesktop = {0, 0, screen.Width(), screen.Height() - height_};
    sipInfo.inputRect = {0, screen.Height() - height_, screen.Width(), screen.Height()};
    inputMethod_->ReceiveSipInfo(&sipInfo);
}

// Tests only that the value is there. A malformed identifier also gives true and is found by
// SelectCurrent.
bool SipHost::HasCurrent() const {
    return device_.registry()
        .ReadText(platform::registry_root::CurrentUser, kSipKey, kCurrentValue)
        .has_value();
}

bool SipHost::SelectCurrent(std::string& error) {
    auto text = device_.registry().ReadText(platform::registry_root::CurrentUser, kSipKey, kCurrentValue);
    if (!text) {
        error = "no input method is current";
        return false;
    }
    auto id = platform::Guid::Parse(*text);
    if (!id) {
        error = "the current input method's class identifier is malformed";
        return false;
    }
    return MakeCurrent(*id, error);
}

bool SipHost::MakeCurrent(const platform::Guid& inputMethod, std::string& error) {
    auto library = InputMethodLibrary(device_, inputMethod);
    if (!library) {
        error = "the input method " + platform::ToUtf8(inputMethod.ToText()) + " is not registered";
        return false;
    }
    if (!EnsureWindow()) {
        error = "cannot create the panel window";
        return false;
    }
    // The checks above leave the old input method running when they fail. From here on it is gone,
    // and a failure leaves the panel without one.
    Unload();

    platform::ModuleHandle module = device_.modules().Load(*library);
    if (!module) {
        error = "cannot load " + platform::ToUtf8(*library) + ": " + device_.modules().ErrorText();
        return false;
    }
    auto getClassObject =
        reinterpret_cast<GetClassObjectFunction>(device_.modules().Symbol(module, "DllGetClassObject"));
    platform::IClassFactory* factory = nullptr;
    platform::HRESULT result = getClassObject ? getClassObject(inputMethod, platform::kIClassFactoryId,
                                                               reinterpret_cast<void**>(&factory))
                                              : platform::E_FAIL;
    platform::IInputMethod* object = nullptr;
    if (platform::Succeeded(result) && factory) {
        result =
            factory->CreateInstance(nullptr, platform::kIInputMethodId, reinterpret_cast<void**>(&object));
        // The factory is needed for one object only, so its reference goes back whether or not the
        // creation succeeded.
        factory->Release();
    }
    if (!platform::Succeeded(result) || !object) {
        device_.modules().Free(module);
        error = "the input method's library gives no input method object";
        return false;
    }

    // The members are set only once the object exists, so the failure returns above leave the
    // empty state that Unload made. The object's reference is now held here until Unload releases
    // it.
    module_ = module;
    inputMethod_ = object;
    current_ = inputMethod;
    platform::Text id = inputMethod.ToText();
    platform::RegistryKey key = 0;
    if (device_.registry().CreateKey(platform::registry_root::CurrentUser, kSipKey, &key) ==
        platform::RegistryResult::Success) {
        // The size is in bytes and includes the terminating null: 38 characters give 39 * 2 = 78.
        device_.registry().SetValue(key, kCurrentValue, platform::registry_type::String, id.c_str(),
                                    static_cast<uint32_t>((id.size() + 1) * sizeof(char16_t)));
        device_.registry().CloseKey(key);
    }

    // The order in which the device's panel drives an input method.
    inputMethod_->Select(window_);
    info_ = platform::IMINFO{};
    inputMethod_->GetInfo(&info_);
    // An input method that reports no height keeps the panel at its present one, which may come
    // from the method before it. This must precede SendSipInfo and Place, which both compute their
    // rectangles from height_.
    if (info_.sipRect.Height() > 0) {
        height_ = info_.sipRect.Height();
    }
    inputMethod_->RegisterCallback(&callback_);
    SendSipInfo();
    Place();
    if (shown_) {
        inputMethod_->Showing();
    }
    return true;
}

// Does nothing harmful when nothing is loaded, so MakeCurrent and the destructor call it without
// asking. The object is released before its library is asked about unloading, since our own
// reference could keep the library in use, and its code must still be mapped during Release.
void SipHost::Unload() {
    if (inputMethod_) {
        inputMethod_->Deselect();
        inputMethod_->Release();
        inputMethod_ = nullptr;
    }
    if (module_) {
        // A library without this export is freed at once.
        auto canUnload =
            reinterpret_cast<CanUnloadNowFunction>(device_.modules().Symbol(module_, "DllCanUnloadNow"));
        // A library that still holds objects or locks stays loaded.
        if (!canUnload || canUnload() == platform::S_OK) {
            device_.modules().Free(module_);
        }
        module_ = 0;
    }
    current_.reset();
}

// Without a window only the flag changes, and EnsureWindow applies it later.
void SipHost::Show() {
    shown_ = true;
    if (window_) {
        device_.windows().Show(window_, platform::show::ShowNoActivate);
        Place();
    }
    if (inputMethod_) {
        inputMethod_->Showing();
    }
}

void SipHost::Hide() {
    shown_ = false;
    // The input method hears of it while its window is still on the screen; Show works the other
    // way round, window first.
    if (inputMethod_) {
        inputMethod_->Hiding();
    }
    if (window_) {
        device_.windows().Show(window_, platform::show::Hide);
    }
    if (layoutListener_) {
        layoutListener_(0);
    }
}

} // namespace device
