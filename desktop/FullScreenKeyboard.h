// The full-screen keyboard (Tarn) on the desktop. On the handheld it takes
// the selection of the program in front at its start and pastes its text
// there on Send; on the desktop the program in front is an X program, so
// the device's Notes stands in for it: the X PRIMARY selection is put into
// Notes, all of it selected, just before Tarn's entry point runs, and once
// Tarn has ended, what it left in Notes is typed into the focused desktop
// program and Notes is emptied again.
#pragma once

#include "platform/Geometry.h"
#include "platform/Text.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace device {
class Handheld;
}

namespace desktop {

class FullScreenKeyboard {
  public:
    // What the user has selected on the desktop (UTF-8), waiting for it
    // at most as long as it is given.
    using SelectionReader = std::function<std::string(std::chrono::milliseconds)>;
    // Installs itself as the shell's start listener. While Tarn runs the
    // device's screen is `tarnScreen` (the handheld's portrait screen),
    // turned to landscape on a landscape monitor so that Tarn shows its
    // landscape skin upright in the monitor's shape; the panel's screen,
    // which may be larger, comes back when it ends.
    FullScreenKeyboard(device::Handheld& handheld, SelectionReader readSelection, bool landscapeMonitor,
                       platform::Size tarnScreen);
    ~FullScreenKeyboard();
    FullScreenKeyboard(const FullScreenKeyboard&) = delete;
    FullScreenKeyboard& operator=(const FullScreenKeyboard&) = delete;

    // Started and not yet ended.
    bool Running() const;
    // While Tarn runs full screen, the device's whole screen is to be shown.
    bool WantsCover() const;
    // Once Tarn has ended: the text it left in Notes when that differs from
    // what it was given (nullopt otherwise, and while it runs). Notes is
    // emptied either way.
    std::optional<platform::Text> TakeResult();
    // Once Tarn has ended: turns the device's screen back as it was; true
    // when it did (the device then repaints).
    bool RestoreScreen();
    // Closes Tarn without sending anything (Escape on the desktop).
    void Cancel();

    // How long the selection's owner has to answer: long enough for a busy
    // owner (a loaded machine missed 300 ms), short enough that a hung one
    // does not hold Tarn back for long.
    static constexpr std::chrono::milliseconds kSelectionWait{1500};

  private:
    void ProgramStarting(platform::TextView program, size_t record);

    device::Handheld& handheld_;
    SelectionReader readSelection_;
    std::optional<size_t> record_; // Tarn's execution record while it runs
    platform::Text given_;
    bool landscapeMonitor_;
    platform::Size tarnScreen_;
    // The panel's screen, while Tarn has one of its own.
    std::optional<platform::Size> panelScreen_;
};

} // namespace desktop
