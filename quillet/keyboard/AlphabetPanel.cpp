/*
 * Turns pen input on the alphabet keys into sent text and keeps the labels in step with Shift,
 * Caps Lock, the alternate character sets and the chosen language. OnPenDown records the key and
 * the point; OnPenUp first tries the movement as a stroke, otherwise sends the key and then acts
 * on its kind. The Released methods change lock flags in the key table and the current set, and
 * refill the labels where these depend on the change. Labels come from the loaded language, so the
 * key table must be attached before a language is selected.
 */
#include "quillet/keyboard/AlphabetPanel.h"

#include "platform/Device.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/KeySound.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "quillet/keyboard/StrokeGesture.h"
#include "skin/SkinFile.h"

#include <algorithm>
#include <array>
#include <span>

namespace quillet {

using platform::Point;
using platform::TextView;
using namespace alphabet_layout;

namespace {

// Keys with one of these flags neither repeat while held nor type an upper character on an upward
// stroke.
constexpr uint32_t kNotRepeated =
    alphabet_flag::Modifier | sender_flag::AlternateSet | sender_flag::Switch | sender_flag::Language;

bool IsReturnKey(int32_t index) {
    return index == kReturnUpperKey || index == kReturnLowerKey;
}

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

} // namespace

AlphabetPanel::AlphabetPanel() {
    SetSenderAutotext(1);
    Sender().SetControlCodes(ControlCodes(), kKeyCount);
}

AlphabetPanel::~AlphabetPanel() = default;

void AlphabetPanel::AddLanguage(TextView path) {
    languagePaths_.emplace_back(path);
}

bool AlphabetPanel::SelectLanguage(int32_t index) {
    if (index < 0 || index >= languageCount() || languagePaths_[static_cast<size_t>(index)].empty()) {
        return false;
    }
    // The alternate key is forgotten before RefillLabels, which would otherwise put the old
    // language's label back on it. ShownDown is cleared first for a like reason, as RefillLabels
    // carries it over.
    currentSet_ = 0;
    alternateKey_ = -1;
    // A language starts with nothing locked.
    for (KeyRecord& key : keys()) {
        key.flags &= ~key_flag::ShownDown;
    }
    language_.LoadLanguage(languagePaths_[static_cast<size_t>(index)]);
    RefillLabels(0, 0);
    currentLanguage_ = index;
    return true;
}

platform::TextView AlphabetPanel::currentLanguagePath() const {
    if (currentLanguage_ < 0 || currentLanguage_ >= languageCount()) {
        return {};
    }
    return languagePaths_[static_cast<size_t>(currentLanguage_)];
}

bool AlphabetPanel::ShowLanguage(TextView path) {
    for (size_t i = 0; i < languagePaths_.size(); ++i) {
        if (platform::EqualsIgnoringCase(languagePaths_[i], path) &&
            SelectLanguage(static_cast<int32_t>(i))) {
            FollowShiftWithBackspace();
            Invalidate(false);
            return true;
        }
    }
    return false;
}

TextView AlphabetPanel::LabelOf(int32_t index) const {
    if (!IsKey(index) || keys()[static_cast<size_t>(index)].label == nullptr) {
        return {};
    }
    return TextView(keys()[static_cast<size_t>(index)].label);
}

bool AlphabetPanel::IsLocked(int32_t index) const {
    return IsKey(index) && (keys()[index].flags & key_flag::Locked) != 0;
}

int32_t AlphabetPanel::ShiftState() const {
    // Shift reverses Caps Lock: either one locked gives 1, both or neither gives 0.
    return IsLocked(kCapsLockKey) != IsLocked(kShiftKey) ? 1 : 0;
}

void AlphabetPanel::RefillLabels(int32_t set, int32_t shift) {
    const std::span<KeyRecord> table = keys();
    if (keyCount() < kKeyCount) {
        return;
    }
    std::array<uint32_t, kKeyCount> shownDown{};
    // FillLabels receives the records themselves, so the pressed and locked bits are set aside and
    // ORed back afterwards. The role flags of Caps Lock, Shift and Ctrl are also added after the
    // fill, so these keys act as modifiers whatever it left in their flags.
    for (size_t i = 0; i < shownDown.size(); ++i) {
        shownDown[i] = table[i].flags & key_flag::ShownDown;
    }
    const char16_t* alternateLabel =
        IsKey(alternateKey_) ? table[static_cast<size_t>(alternateKey_)].label : nullptr;
    language_.FillLabels(set, shift, table.first(kKeyCount));
    for (size_t i = 0; i < shownDown.size(); ++i) {
        table[i].flags |= shownDown[i];
    }
    table[kCapsLockKey].flags |= alphabet_flag::Modifier | alphabet_flag::ShiftType;
    table[kShiftKey].flags |= alphabet_flag::Modifier | alphabet_flag::ShiftType;
    table[kControlKey].flags |= alphabet_flag::Modifier;
    if (IsKey(alternateKey_)) {
        table[static_cast<size_t>(alternateKey_)].label = alternateLabel;
    }
}

void AlphabetPanel::FollowShiftWithBackspace() {
    if (keyCount() > kBackspaceKey) {
        keys()[kBackspaceKey].glyph.frame = static_cast<uint8_t>(kBackspaceFrame + ShiftState());
    }
}

void AlphabetPanel::DrawReturnKey(bool pressed) {
    if (keyCount() <= kReturnLowerKey) {
        return;
    }
    // The two Return records act as one key, so both carry the flag while a single RedrawKey does
    // the drawing.
    for (int32_t index : {kReturnUpperKey, kReturnLowerKey}) {
        if (pressed) {
            keys()[index].flags |= key_flag::Pressed;
        } else {
            keys()[index].flags &= ~key_flag::Pressed;
        }
    }
    RedrawKey(kReturnUpperKey, pressed);
}

// Releases locked Shift, Ctrl and alternate set keys and leaves Caps Lock alone. Only flags and
// key drawing change here; refilling the labels is left to the callers.
void AlphabetPanel::UnlockOneShotKeys(int32_t except) {
    for (int32_t i = 0; i < keyCount(); ++i) {
        KeyRecord& key = keys()[i];
        if (i == kCapsLockKey || i == except || (key.flags & key_flag::Locked) == 0 ||
            (key.flags & (alphabet_flag::Modifier | sender_flag::AlternateSet)) == 0) {
            continue;
        }
        key.flags &= ~key_flag::ShownDown;
        RedrawKey(i, false);
    }
}

void AlphabetPanel::ReleaseLanguages() {
    // The labels are the language's texts.
    for (KeyRecord& key : keys()) {
        key.label = nullptr;
    }
    languagePaths_.clear();
    // The labels are cleared before this, since they would otherwise point at texts that are gone.
    language_.ClearLanguage();
    currentSet_ = 0;
    alternateKey_ = -1;
    currentLanguage_ = 0;
    languageColour_.reset();
}

void AlphabetPanel::LoadLabelColours() {
    KeyPanel::LoadLabelColours();
    languageColour_ = skin::SkinColour(u"Lang_Text_color", ModulePreferences().SkinName);
}

void AlphabetPanel::OnDestroy() {
    // The key table belongs to the library and outlives the window, so the shifted frame is undone
    // for the next one.
    if (keyCount() > kBackspaceKey) {
        keys()[kBackspaceKey].glyph.frame = kBackspaceFrame;
    }
    ReleaseLanguages();
    SetPressedKey(kNoKey);
    KeyPanel::OnDestroy();
}

void AlphabetPanel::OnPenDown(Point point) {
    if (PressedKey() != kNoKey) {
        return;
    }
    penDown_ = point;
    const int32_t index = HitTest(point);
    // Return is handled here because both its records must be marked; the capture makes pen up
    // arrive even outside the window.
    if (IsReturnKey(index)) {
        PlayKeySound();
        SetPressedKey(index);
        DrawReturnKey(true);
        Windows().SetCapture(Handle());
    } else {
        KeyPanel::OnPenDown(point);
    }
    if (Repeat().on() == 1 && PressedKey() != kNoKey) {
        Repeat().Start(Handle());
    }
}

void AlphabetPanel::OnPenMove(Point point) {
    // Leaving the key ends the repeat, and coming back does not start it again before the next pen
    // down.
    if (Repeat().on() != 0 && PenOutsidePressedKey(point)) {
        Repeat().Stop(Handle());
    }
}

void AlphabetPanel::OnTimer(uint32_t id) {
    if (Repeat().OnTimer(Handle(), id)) {
        const int32_t index = PressedKey();
        if (IsKey(index) && (keys()[index].flags & kNotRepeated) == 0) {
            // Repeats leave Shift and the alternate set as they are; those are released at pen up,
            // which sends the key once more. A key held for three repeats and lifted without a
            // stroke is thus sent four times.
            Sender().SendKey(index, LabelOf(index), keys()[index].flags);
        }
    }
}

bool AlphabetPanel::Stroke(int32_t index, Point point) {
    if (gesturesOn_ == 0) {
        return false;
    }
    const KeyRecord key = keys()[index];
    const StrokeDirection direction = StrokeOf(index, penDown_, point);
    if (direction == StrokeDirection::None) {
        return false;
    }
    if (IsReturnKey(index)) {
        DrawReturnKey(false);
    } else {
        keys()[index].flags &= ~key_flag::Pressed;
        if ((key.flags & key_flag::Locked) == 0) {
            RedrawKey(index, false);
        }
    }
    // Up types the key's upper character; the other strokes are every
    // panel's.
    if (!SendStrokeKey(direction, &Sender()) && (key.flags & kNotRepeated) == 0) {
        const TextView up = language_.UpText(index, currentSet_);
        if (!up.empty()) {
            Sender().SendText(up.substr(0, 1));
        }
    }
    // The stroke counts as handled even when nothing was sent: true keeps OnPenUp from sending the
    // key itself or releasing a locked Shift.
    return true;
}

void AlphabetPanel::OnPenUp(Point point) {
    Repeat().Stop(Handle());
    Windows().ReleaseCapture();
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    if (Stroke(index, point)) {
        SetPressedKey(kNoKey);
        return;
    }
    const uint32_t flags = keys()[index].flags;
    // The key is sent before any state changes, since the Released methods refill the labels and
    // unlock Shift.
    Sender().SendKey(index, LabelOf(index), flags);
    if ((flags & alphabet_flag::Modifier) != 0) {
        ModifierReleased(index, point);
    } else if ((flags & sender_flag::AlternateSet) != 0) {
        AlternateSetReleased(index);
    } else if ((flags & sender_flag::Language) != 0) {
        LanguageReleased();
    } else if ((flags & sender_flag::Switch) != 0) {
        keys()[index].flags &= ~key_flag::Pressed;
        Invalidate(false);
        const TextView label = LabelOf(index);
        // The label's first character is the panel code as a number, so character 4 asks for the
        // keypad. Without a label, key 54 still gives 4 and key 55 gives 2. The code is copied
        // before the switch, which clears the labels.
        const char16_t code = label.empty() ? DefaultSwitchCode(index) : label.front();
        SetPressedKey(kNoKey);
        if (switcher_ != nullptr && code != 0) {
            // The switch destroys this window: nothing of it is touched after.
            switcher_->SwitchPanel(code);
        }
        return;
    } else {
        CharacterReleased(index, point);
    }
    SetPressedKey(kNoKey);
}

void AlphabetPanel::ModifierReleased(int32_t index, Point point) {
    KeyRecord& key = keys()[static_cast<size_t>(index)];
    // Each release toggles the lock. With Caps Lock locked, locking Shift makes ShiftState 0 and
    // the labels go back to unshifted; Ctrl takes no part in ShiftState and needs no refill.
    key.flags ^= key_flag::Locked;
    key.flags &= ~key_flag::Pressed;
    if (index == kControlKey) {
        if ((key.flags & key_flag::Locked) == 0) {
            KeyPanel::OnPenUp(point);
        }
        return;
    }
    RefillLabels(currentSet_, ShiftState());
    FollowShiftWithBackspace();
    Invalidate(false);
}

void AlphabetPanel::AlternateSetReleased(int32_t index) {
    // Read before UnlockOneShotKeys releases Shift, because it helps choose the set. With Shift
    // locked and Caps Lock off, AlternateSet gets 1, while the labels are then filled with shift
    // 0.
    const int32_t shiftBefore = ShiftState();
    const bool wasLocked = IsLocked(index);
    UnlockOneShotKeys(index);
    KeyRecord& key = keys()[static_cast<size_t>(index)];
    if (wasLocked) {
        key.flags &= ~key_flag::ShownDown;
        currentSet_ = 0;
    } else {
        key.flags |= key_flag::Locked | key_flag::Pressed;
        currentSet_ = language_.AlternateSet(index, shiftBefore);
    }
    // The key keeps its label across the refill, going into its set or out.
    alternateKey_ = index;
    RefillLabels(currentSet_, IsLocked(kCapsLockKey) ? 1 : 0);
    if (wasLocked) {
        alternateKey_ = -1;
    }
    FollowShiftWithBackspace();
    Invalidate(false);
}

void AlphabetPanel::LanguageReleased() {
    if (languageCount() > 0) {
        // The index wraps, so with three languages 2 is followed by 0. A refused entry still
        // becomes current, so the next press moves on past it.
        const int32_t next = (currentLanguage_ + 1) % languageCount();
        if (!SelectLanguage(next)) {
            currentLanguage_ = next;
        }
    }
    FollowShiftWithBackspace();
    Invalidate(false);
}

void AlphabetPanel::CharacterReleased(int32_t index, Point point) {
    const int32_t shiftBefore = ShiftState();
    if (IsReturnKey(index)) {
        DrawReturnKey(false);
    } else {
        KeyPanel::OnPenUp(point);
    }
    UnlockOneShotKeys(-1);
    const int32_t shift = ShiftState();
    // Only a changed set or shift needs new labels. Shift alone goes from 1 to 0 and refills; Caps
    // Lock alone stays 1 and does not; Caps Lock with Shift goes from 0 to 1 and refills.
    if (currentSet_ != 0 || shift != shiftBefore) {
        currentSet_ = 0;
        alternateKey_ = -1;
        RefillLabels(0, shift);
        Invalidate(false);
    }
    FollowShiftWithBackspace();
}

void AlphabetPanel::DrawKeyLabel(platform::DrawingContext& context, int32_t index) {
    if (!IsKey(index) || (keys()[index].flags & sender_flag::Language) == 0) {
        KeyPanel::DrawKeyLabel(context, index);
        return;
    }
    // Looked up once per configuration, as the other labels' colour.
    if (!languageColour_) {
        languageColour_ = skin::SkinColour(u"Lang_Text_color", ModulePreferences().SkinName);
    }
    const platform::Color previous = context.SetTextColor(*languageColour_);
    KeyPanel::DrawKeyLabel(context, index);
    // The colour is put back so that whatever is drawn next with this context does not inherit it.
    context.SetTextColor(previous);
}

platform::LResult AlphabetPanel::WindowProcedure(uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam) {
    if (message == kSendTextMessage) {
        const auto* text = reinterpret_cast<const char16_t*>(wParam);
        // wParam points at zero-terminated text, which goes through the same sender as the keys;
        // null sends nothing.
        if (text != nullptr) {
            Sender().SendText(TextView(text));
        }
        return DefaultProcedure(message, wParam, lParam);
    }
    return KeyPanel::WindowProcedure(message, wParam, lParam);
}

} // namespace quillet
