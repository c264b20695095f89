// Whether the panel shows, and at which edge, decided in this one place
// from what the focus watchers say (a text field, private or not, at these
// extents, has the focus; none has) and from what the user does.
//
// A field taking the focus shows the panel at once. When the focus leaves
// text fields the panel hides only after a short delay, so that moving
// from one field to the next does not flicker, and never while the pointer
// is over the panel or one of its keys is held: the user is on it. While
// the focused field lies under the panel at its own edge, the panel docks
// at the other one. When the watcher can no longer tell the focus, the
// panel shows and stays shown.
#pragma once

#include "desktop/Backend.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <optional>

namespace desktop {

// What a focus watcher says: a text field has the focus (private: a
// password, which the word suggestions learn nothing from; shown all the
// same), at `area` on the output when it is known; or none has.
struct FocusReport {
    bool textField = false;
    bool privateField = false;
    std::optional<platform::Rect> area;
};

class FocusPolicy {
  public:
    // How long the panel stays after the focus left the text fields.
    static constexpr uint64_t kHideDelayMs = 400;

    // `following`: the focus decides (AutoShow on, and the backend can tell
    // it); otherwise the panel shows until the user hides it.
    explicit FocusPolicy(bool following);

    void SetFollowing(bool following, uint64_t now);
    bool following() const { return following_; }
    // A watcher's word, at the device's time `now` in milliseconds.
    void Report(const FocusReport& report, uint64_t now);
    // The watcher can no longer tell the focus: shown from now on.
    void FocusUnknown();
    // The user showed or hid the panel (another invocation, the menu); it
    // stays so until the focus next changes.
    void SetWanted(bool shown);
    // Whether a panel key is held down.
    void SetKeyHeld(bool held) { keyHeld_ = held; }

    // Brings a due hide about; `pointerOverPanel` holds it off.
    void Update(uint64_t now, bool pointerOverPanel);
    bool shown() const { return shown_; }
    // When Update has something to do next, if anything is pending.
    std::optional<uint64_t> NextUpdate() const { return hideAt_; }
    // Where the panel docks: `home`, unless the focused field lies under
    // `panelAtHome` (the panel's area at `home`) and not under
    // `panelAtOther`.
    Edge DockEdge(Edge home, const platform::Rect& panelAtHome, const platform::Rect& panelAtOther) const;

  private:
    bool following_;
    bool shown_;
    bool keyHeld_ = false;
    std::optional<uint64_t> hideAt_;
    std::optional<platform::Rect> fieldArea_;
};

} // namespace desktop
