#include "quillet/keyboard/NumpadPanel.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/AlphabetPanel.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "quillet/keyboard/StrokeGesture.h"

#include <algorithm>

namespace quillet {

using platform::Point;
using platform::TextView;

namespace {

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

} // namespace

NumpadPanel::NumpadPanel() {
    SetSenderAutotext(0);
}

NumpadPanel::~NumpadPanel() = default;

TextView NumpadPanel::LabelOf(int32_t index) const {
    if (!IsKey(index) || keys()[static_cast<size_t>(index)].label == nullptr) {
        return {};
    }
    return TextView(keys()[static_cast<size_t>(index)].label);
}

void NumpadPanel::OnPenDown(Point point) {
    // A further press while a key is held must not move penDown_, the point from which the stroke
    // is measured.
    if (PressedKey() != kNoKey) {
        return;
    }
    penDown_ = point;
    KeyPanel::OnPenDown(point);
    if (Repeat().on() != 0 && PressedKey() != kNoKey) {
        Repeat().Start(Handle());
    }
}

void NumpadPanel::OnDoubleTap(Point point) {
    KeyPanel::OnPenDown(point);
}

void NumpadPanel::OnPenMove(Point point) {
    if (Repeat().on() != 0 && PenOutsidePressedKey(point)) {
        // Coming back onto the key does not start the repeat again; that takes a new press.
        Repeat().Stop(Handle());
    }
}

void NumpadPanel::OnTimer(uint32_t id) {
    if (Repeat().OnTimer(Handle(), id) && IsKey(PressedKey())) {
        Act(PressedKey());
    }
}

void NumpadPanel::Act(int32_t index) {
    const uint32_t flags = keys()[index].flags;
    if ((flags & sender_flag::Switch) == 0) {
        Sender().SendKey(index, LabelOf(index), flags);
        return;
    }
    const TextView label = LabelOf(index);
    // The press is undone and the capture released before the switch, because the window is gone
    // afterwards. Without a switcher, or with an empty label, nothing more happens.
    keys()[index].flags &= ~key_flag::Pressed;
    RedrawKey(index, false);
    SetPressedKey(kNoKey);
    Windows().ReleaseCapture();
    if (switcher_ != nullptr && !label.empty()) {
        // The switch destroys this window: nothing of it is touched after.
        switcher_->SwitchPanel(label.front());
    }
}

void NumpadPanel::OnPenUp(Point point) {
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    Repeat().Stop(Handle());
    const StrokeDirection direction =
        gesturesOn_ != 0 ? StrokeOf(index, penDown_, point) : StrokeDirection::None;
    if (!SendStrokeKey(direction, &Sender())) {
        Act(index);
    }
    if (PressedKey() != kNoKey) {
        KeyPanel::OnPenUp(point);
    }
}

} // namespace quillet
