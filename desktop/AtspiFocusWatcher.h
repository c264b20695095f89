// Tells the X11 keyboard which kind of object has the focus, as the
// programs report it on the session's accessibility bus: editable text
// (private when it is a password field), with its extents on the screen,
// or something taking no text.
//
// The bus is read on a thread of the watcher's own, with a GLib main
// context of its own: every call to a program on the bus waits (up to its
// timeout) for that program's answer, and the keyboard's loop never waits
// on one. The thread hands what it learned over under a lock and wakes
// the keyboard through a descriptor its wait polls.
#pragma once

#include "desktop/FocusPolicy.h"

#include <memory>
#include <optional>
#include <sys/types.h>

namespace desktop {

class AtspiFocusWatcher {
  public:
    // What the watcher learned since the last Take.
    struct News {
        std::optional<FocusReport> focus; // the latest, when the focus moved
        // The bus is out of reach or went away: the watcher tells no more.
        bool gone = false;
    };

    // Starts watching. Objects of the process `ownProcess` (the keyboard's
    // own windows) never count as taking the focus.
    explicit AtspiFocusWatcher(pid_t ownProcess);
    ~AtspiFocusWatcher();
    AtspiFocusWatcher(const AtspiFocusWatcher&) = delete;
    AtspiFocusWatcher& operator=(const AtspiFocusWatcher&) = delete;

    // Readable while there is news.
    int descriptor() const;
    News Take();

  private:
    struct Shared;
    std::unique_ptr<Shared> shared_;
};

} // namespace desktop
