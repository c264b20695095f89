// One running device: the platform's Device with its screen, the soft input
// panel docked at the bottom, the Notes program above it, the package
// installer and the start-up folder.
#pragma once

#include "device/Installer.h"
#include "device/NotesProgram.h"
#include "device/SipHost.h"
#include "platform/Device.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace device {

struct HandheldOptions {
    int32_t width = 240;
    int32_t height = 320;
    int32_t dpi = 96;
    std::filesystem::path root; // empty: a temporary device
    PackageSources package;
    // The desktop keyboard shows only the panel: Notes there is a holder
    // of text for the full-screen keyboard, never seen, and has no height,
    // so that it never paints (and the screen's rows above the panel are
    // never drawn into).
    bool notesSeen = true;
};

// How the start went. Only NotesFailed leaves no device to run; without an
// input method (before the package is installed) the panel is just empty.
enum class StartOutcome {
    Ready,
    NoInputMethod,     // the registry names none: nothing to say
    InputMethodFailed, // one is named but cannot be loaded or selected
    NotesFailed,       // the program in front did not start
};

struct StartResult {
    StartOutcome outcome = StartOutcome::Ready;
    std::string message; // why not, when not Ready
};

class Handheld {
  public:
    Handheld(const Handheld&) = delete;
    Handheld& operator=(const Handheld&) = delete;
    explicit Handheld(const HandheldOptions& options);
    ~Handheld();

    // Starts Notes and the panel; the panel selects the input method the
    // registry names, if any.
    StartResult Start();

    platform::Device& device() { return *device_; }
    SipHost& sip() { return *sip_; }
    NotesProgram& notes() { return *notes_; }

    bool Install(std::string& error);
    bool Uninstall(std::string& error);
    // Runs every program in the start-up folder, in name order.
    bool Boot(std::string& error);
    // Turns the screen a quarter and tells every program.
    void Rotate();
    // Gives the screen another size and tells every program, as a turn does.
    void ResizeScreen(int32_t width, int32_t height);
    // Paints what waits and writes the screen to a PNG file.
    bool Screenshot(const std::filesystem::path& file, std::string& error);
    // Whether the device root already holds an installed package.
    bool IsInstalled() const;
    // The rest of the start of a program that keeps its device root, after
    // IsInstalled (`installed`) and, when it was, Start (`started`): a
    // package found wanting is installed (what is missing or newer) and
    // the device started; when then no input method is working (a first
    // start, or one a kill cut short before its boot), the device boots,
    // which makes the package's input method current; and when that brings
    // none either, the registration it needs is gone and the package is
    // installed again, then booted. `problem` hears what failed on the way.
    StartResult CompleteStart(bool installed, StartResult started,
                              const std::function<void(const std::string&)>& problem);

  private:
    // Runs one operation with its registry changes written once, at its end.
    bool InRegistryBatch(const std::function<bool()>& operation, std::string& error);
    bool RunStartUpFolder(std::string& error);
    void LayoutPrograms(int32_t panelHeight);
    // Where Notes goes above a panel of the given height.
    platform::Rect NotesArea(int32_t panelHeight) const;
    // A full-screen program that hides the SIP button lowers the panel; it
    // comes back when Notes is in front again.
    void FullScreenChanged();
    void NotesActivated();
    void PrepareRegistry();
    void RegisterBuiltInPrograms();

    HandheldOptions options_;
    std::unique_ptr<platform::Device> device_;
    std::unique_ptr<SipHost> sip_;
    std::unique_ptr<NotesProgram> notes_;
    bool panelLoweredForFullScreen_ = false;
};

} // namespace device
