/*
 * Joins a platform device, the soft input panel and Notes into one running handheld, and carries
 * out installation, boot and screen changes on it. The constructor builds the parts and hooks up
 * their listeners, Start brings up Notes and then the input method, and CompleteStart installs or
 * boots when no input method came of that. The panel's height reaches Notes through LayoutPrograms
 * and NotesArea. Install, Uninstall and Boot share InRegistryBatch, which drains the event loop
 * before the registry is written.
 */
#include "device/Handheld.h"

#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/Messages.h"
#include "platform/PngWriter.h"
#include "platform/Registry.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "platform/WindowManager.h"

#include <algorithm>
#include <functional>

namespace device {

namespace {

// The control panel that setup offers to open: the handheld has none of
// its own, so starting it only leaves its record in the shell's log.
int ControlPanelMain(const char16_t* /*unused*/) {
    return 0;
}

} // namespace

// The order matters: the device is made current and its registry and programs are prepared before
// the panel and Notes are built on it. The listeners capture `this`, so the object must stay where
// it is, and they come last, when both members they reach exist.
Handheld::Handheld(const HandheldOptions& options) : options_(options) {
    platform::DeviceConfig config;
    config.screenWidth = options.width;
    config.screenHeight = options.height;
    config.dpi = options.dpi;
    config.root = options.root;
    device_ = std::make_unique<platform::Device>(config);
    device_->MakeCurrent();
    PrepareRegistry();
    RegisterBuiltInPrograms();
    sip_ = std::make_unique<SipHost>(*device_);
    notes_ = std::make_unique<NotesProgram>(*device_);
    sip_->SetLayoutListener([this](int32_t height) { LayoutPrograms(height); });
    notes_->SetActivationListener([this] { NotesActivated(); });
    device_->shell().SetFullScreenListener([this] { FullScreenChanged(); });
}

void Handheld::FullScreenChanged() {
    // The flag is set only when the panel was up and is lowered here, so a panel that was already
    // down stays down when Notes returns.
    if (!device_->shell().IsSipButtonVisible() && sip_->IsShown()) {
        sip_->Hide();
        panelLoweredForFullScreen_ = true;
    }
}

void Handheld::NotesActivated() {
    if (panelLoweredForFullScreen_) {
        // Cleared before Show, so that an activation arriving during it finds nothing left to
        // raise.
        panelLoweredForFullScreen_ = false;
        sip_->Show();
    }
}

Handheld::~Handheld() {
    device_->MakeCurrent();
    // The listeners go first, so that tearing down Notes or the shell cannot call back into a
    // half-destroyed object. Notes and the panel hold on to the device and therefore go before it.
    notes_->SetActivationListener({});
    device_->shell().SetFullScreenListener({});
    notes_.reset();
    sip_.reset();
    device_.reset();
}

void Handheld::PrepareRegistry() {
    // A device's registry always has the class root that in-process
    // servers register below.
    platform::RegistryKey key = 0;
    if (device_->registry().CreateKey(platform::registry_root::ClassesRoot, u"CLSID", &key) ==
        platform::RegistryResult::Success) {
        device_->registry().CloseKey(key);
    }
}

void Handheld::RegisterBuiltInPrograms() {
    device_->shell().RegisterProgram(u"\\windows\\ctlpnl.exe", &ControlPanelMain);
}

StartResult Handheld::Start() {
    // Notes is laid out for the panel's height before any input method is selected. Its failure
    // ends the start; the input method failures below still leave a device to run.
    if (!notes_->Start(NotesArea(sip_->Height()))) {
        return {StartOutcome::NotesFailed, "cannot start the Notes program"};
    }
    StartResult result;
    if (!sip_->HasCurrent()) {
        result = {StartOutcome::NoInputMethod, "no input method is current"};
    } else if (std::string error; !sip_->SelectCurrent(error)) {
        result = {StartOutcome::InputMethodFailed, error};
    }
    notes_->Focus();
    device_->loop().RunUntilIdle();
    return result;
}

platform::Rect Handheld::NotesArea(int32_t panelHeight) const {
    const auto& screen = device_->screen();
    // On a screen 320 high, a panel of 80 leaves Notes 240 rows; a panel of 400 leaves 0, not a
    // negative height.
    const int32_t height = options_.notesSeen ? std::max(0, screen.Height() - panelHeight) : 0;
    return {0, 0, screen.Width(), height};
}

void Handheld::LayoutPrograms(int32_t panelHeight) {
    notes_->Fit(NotesArea(panelHeight));
}

bool Handheld::InRegistryBatch(const std::function<bool()>& operation, std::string& error) {
    auto& registry = device_->registry();
    registry.BeginBatch();
    bool done = operation();
    // What the operation left in the message queue is handled inside the batch, so registry
    // changes made there are written with the rest.
    device_->loop().RunUntilIdle();
    // A batch that cannot be written fails the whole call, even when the operation succeeded, and
    // its message replaces the operation's.
    if (!registry.EndBatch()) {
        error = "cannot write the registry";
        return false;
    }
    return done;
}

bool Handheld::Install(std::string& error) {
    Installer installer(*device_, options_.package);
    bool installed = false;
    // `installed` keeps the installer's own result, which `done` loses when the batch fails. Only
    // the pair true and false means files without registration; an installer that fails takes back
    // its own files.
    const bool done = InRegistryBatch([&] { return installed = installer.Install(error); }, error);
    if (installed && !done) {
        // The registry went back to how it was before the installation, so
        // its files go too: without their registration they would pass for
        // an installed package at the next start, which would not offer to
        // install it again.
        installer.RemoveFiles();
    }
    return done;
}

bool Handheld::Uninstall(std::string& error) {
    // The input method's library is about to go away.
    sip_->Unload();
    return InRegistryBatch([&] { return Installer(*device_, options_.package).Uninstall(error); }, error);
}

bool Handheld::IsInstalled() const {
    return Installer(*device_, options_.package).IsInstalled();
}

StartResult Handheld::CompleteStart(bool installed, StartResult started,
                                    const std::function<void(const std::string&)>& problem) {
    std::string error;
    auto install = [&] {
        if (!Install(error)) {
            problem("installation failed: " + error);
        }
    };
    auto boot = [&] {
        if (!Boot(error)) {
            problem(error);
        }
    };
    // A failed installation is reported but does not stop the start: Notes can run without an
    // input method.
    if (!installed) {
        install();
        started = Start();
        if (started.outcome == StartOutcome::NotesFailed) {
            return started;
        }
    }
    if (sip_->InputMethod() == nullptr) {
        boot();
        // Only a package that was there beforehand is installed again; one installed a moment ago
        // would gain nothing from a repeat.
        if (installed && sip_->InputMethod() == nullptr) {
            install();
            boot();
        }
    }
    // A working input method makes the outcome Ready, whatever the earlier Start reported;
    // otherwise that Start's reason is returned.
    return sip_->InputMethod() != nullptr ? StartResult{} : started;
}

bool Handheld::Boot(std::string& error) {
    return InRegistryBatch([&] { return RunStartUpFolder(error); }, error);
}

bool Handheld::RunStartUpFolder(std::string& error) {
    auto folder = device_->shell().SpecialFolderPath(platform::SpecialFolder::StartUp, true);
    if (!folder) {
        error = "cannot open the start-up folder";
        return false;
    }
    // One program that cannot start does not keep the others from running; `error` then names the
    // last that failed.
    bool started = true;
    for (const auto& entry : device_->files().FindFiles(*folder + u"\\*")) {
        if (entry.attributes & platform::file_attribute::Directory) {
            continue;
        }
        platform::Text program = *folder + u"\\" + entry.name;
        if (!device_->shell().Execute(program, u"", 0)) {
            error = "cannot start " + platform::ToUtf8(program);
            started = false;
        }
    }
    device_->loop().RunUntilIdle();
    // Programs just started may have taken the focus, so it goes back to Notes.
    notes_->Focus();
    return started;
}

void Handheld::Rotate() {
    // The two sides change places: 240 by 320 becomes 320 by 240, and a second call restores it.
    ResizeScreen(device_->screen().Height(), device_->screen().Width());
}

void Handheld::ResizeScreen(int32_t width, int32_t height) {
    device_->screen().Resize(width, height);
    // The panel is docked against the new size before Notes is fitted above it, and programs hear
    // of the change only once both are in place. A hidden panel counts as height 0, which gives
    // Notes the whole screen.
    sip_->Dock();
    LayoutPrograms(sip_->IsShown() ? sip_->Height() : 0);
    device_->windows().Broadcast(platform::msg::SettingChange, platform::setting::Orientation, 0);
    device_->windows().InvalidateScreenArea(device_->screen().Bounds());
    device_->loop().RunUntilIdle();
}

bool Handheld::Screenshot(const std::filesystem::path& file, std::string& error) {
    // Pending paints must reach the bitmap before it is written out.
    device_->loop().RunUntilIdle();
    // The folder must exist: a screenshot makes no host folders.
    std::error_code ignored;
    // A bare file name has no parent path and skips this check; the error code keeps a failing
    // lookup from throwing.
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ignored)) {
        error = "cannot write " + file.string() + ": there is no folder " + file.parent_path().string();
        return false;
    }
    if (!platform::WritePng(device_->screen().bitmap(), file)) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

} // namespace device
