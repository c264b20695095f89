/*
 * Keeps whether the panel shows, the focused field's area and one pending deadline, `hideAt_`.
 * Losing the focus only sets the deadline; the panel hides when Update is called at or after it,
 * so the caller has to come back at NextUpdate().
 */
#include "desktop/FocusPolicy.h"

namespace desktop {

namespace {

bool Overlaps(const platform::Rect& a, const platform::Rect& b) {
    return !a.Intersect(b).IsEmpty();
}

} // namespace

// When following, the panel starts hidden until a field reports the focus.
FocusPolicy::FocusPolicy(bool following) : following_(following), shown_(!following) {}

void FocusPolicy::SetFollowing(bool following, uint64_t now) {
    if (following == following_) {
        return;
    }
    following_ = following;
    hideAt_.reset();
    if (!following) {
        shown_ = true;
        fieldArea_.reset();
    } else if (shown_ && !fieldArea_) {
        // Turned on with no field known to have the focus: hides as if the
        // focus had just left one.
        hideAt_ = now + kHideDelayMs;
    }
}

void FocusPolicy::Report(const FocusReport& report, uint64_t now) {
    if (!following_) {
        return;
    }
    if (report.textField) {
        shown_ = true;
        hideAt_.reset();
        fieldArea_ = report.area;
        return;
    }
    fieldArea_.reset();
    // A deadline already running is not moved: focus lost at 1000 hides at 1400, even if another
    // report without a field comes at 1300.
    if (shown_ && !hideAt_) {
        hideAt_ = now + kHideDelayMs;
    }
}

void FocusPolicy::FocusUnknown() {
    // Later reports are ignored until SetFollowing turns following on again.
    following_ = false;
    shown_ = true;
    hideAt_.reset();
    fieldArea_.reset();
}

void FocusPolicy::SetWanted(bool shown) {
    shown_ = shown;
    hideAt_.reset();
}

void FocusPolicy::Update(uint64_t now, bool pointerOverPanel) {
    if (!hideAt_ || now < *hideAt_) {
        return;
    }
    if (pointerOverPanel || keyHeld_) {
        // Looked at again a delay on: the user may still leave.
        hideAt_ = now + kHideDelayMs;
        return;
    }
    hideAt_.reset();
    shown_ = false;
}

Edge FocusPolicy::DockEdge(Edge home, const platform::Rect& panelAtHome,
                           const platform::Rect& panelAtOther) const {
    if (!following_ || !shown_ || !fieldArea_ || fieldArea_->IsEmpty()) {
        return home;
    }
    // If the field would be covered at both edges, moving gains nothing and the panel stays at
    // home.
    if (Overlaps(*fieldArea_, panelAtHome) && !Overlaps(*fieldArea_, panelAtOther)) {
        return home == Edge::Bottom ? Edge::Top : Edge::Bottom;
    }
    return home;
}

} // namespace desktop
