// Watches the X server's keyboard layout for the desktop keyboard: the XKB
// group in use (Alt+Shift and the like switch it) and the layouts the
// groups have (setxkbmap changes them), and names the language of the
// layout in use as the languages written from the system's layouts are
// named ("ru", "us-dvorak").
#pragma once

#include "desktop/PanelWindow.h"

#include <string>

namespace desktop {

class XkbLayoutWatch {
  public:
    // Asks the server for XKB's group changes and for changes of the root
    // window's _XKB_RULES_NAMES. Without XKB nothing is ever reported.
    explicit XkbLayoutWatch(XDisplay* display);

    // Takes in an event; true when it was one of the watch's (an XKB state
    // event or a change of the rules names).
    bool Handle(const _XEvent& event);
    // The language of the layout in use when it changed since the last call
    // (or since the watch began) to another; empty otherwise, and when the
    // layout has no plain name. The layout in use at the start is no change:
    // the panel starts with the first of the user's languages.
    std::string TakeChange();

  private:
    std::string LanguageInUse() const;

    XDisplay* display_;
    bool available_ = false;
    int eventBase_ = 0;
    unsigned long rulesAtom_ = 0;
    int group_ = 0;
    std::string rulesNames_;
    std::string reported_;
    bool changed_ = false;
};

} // namespace desktop
