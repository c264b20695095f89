// The SIP window's full keyboard: the 64 keys of the alphabet layout, whose
// characters, virtual keys and switch codes come from language files. Shift,
// Caps Lock and Ctrl are lockable keys (Shift, Ctrl and the alternate-set
// key act on the next character key only; Caps Lock stays until pressed
// again); the alternate-set key switches to another label set of the
// language; the language key cycles through the loaded languages; the
// return key is drawn in two parts that press together. A held key repeats
// when SetRepeat's `on` is exactly 1 (timer 4097 waits the first delay,
// timer 4098 repeats at the interval)
// until the pen leaves it, and a release beyond a key's edge is a stroke:
// up types the key's shifted character, right a space, down a return, left
// a backspace. Everything is sent through the panel's KeySender, with
// autotext; message 0x09E0 sends the text its first parameter points to.
//
// The SIP window configures the panel (key table, pictures, font, languages,
// repeat and strokes) just before creating its window; the window's end
// releases the languages and labels with the pictures.
#pragma once

#include "platform/SoftInputPanel.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/KeyRepeat.h"
#include "quillet/keyboard/KeySender.h"
#include "quillet/keyboard/LanguageSet.h"
#include "quillet/keyboard/PanelSwitcher.h"

#include <optional>
#include <vector>

namespace quillet {

// Flag bits of the alphabet's keys beside the base's.
namespace alphabet_flag {
constexpr uint32_t Modifier = 0x08;
constexpr uint32_t ShiftType = 0x10;
} // namespace alphabet_flag

class AlphabetPanel : public KeyPanel {
  public:
    AlphabetPanel(const AlphabetPanel&) = delete;
    AlphabetPanel& operator=(const AlphabetPanel&) = delete;
    static constexpr uint32_t kSendTextMessage = 0x09E0;

    AlphabetPanel();
    ~AlphabetPanel() override;

    void AddLanguage(platform::TextView path);
    // Loads the list's entry and shows its set 0 unshifted; false (nothing
    // changed) when the entry is empty or missing.
    bool SelectLanguage(int32_t index);
    // Selects the list's entry with this path (without regard to case) and
    // redraws; false when the list has none.
    bool ShowLanguage(platform::TextView path);
    // Empties the language list, the loaded language and the keys' labels
    // (and forgets the language key's colour).
    void ReleaseLanguages();
    // Also the language key's label colour ("Lang_Text_color").
    void LoadLabelColours() override;
    void SetGestures(int32_t on) { gesturesOn_ = on; }
    void SetSwitcher(PanelSwitcher* switcher) { switcher_ = switcher; }

    // 1 when exactly one of Caps Lock and Shift is locked.
    int32_t ShiftState() const;
    int32_t currentSet() const { return currentSet_; }
    int32_t alternateKey() const { return alternateKey_; }
    int32_t languageCount() const { return static_cast<int32_t>(languagePaths_.size()); }
    int32_t currentLanguage() const { return currentLanguage_; }
    // The shown language's file path; empty when none is shown.
    platform::TextView currentLanguagePath() const;
    const LanguageSet& language() const { return language_; }
    int32_t gesturesOn() const { return gesturesOn_; }

  protected:
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;
    void OnDestroy() override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnPenMove(platform::Point point) override;
    void OnTimer(uint32_t id) override;
    void DrawKeyLabel(platform::DrawingContext& context, int32_t index) override;

  private:
    platform::TextView LabelOf(int32_t index) const;
    bool IsLocked(int32_t index) const;
    // Labels and flags of the set in the shift state, then the fixed flags
    // of the modifier keys. Every key keeps its lock and pressed bits, and
    // the alternate key keeps its label.
    void RefillLabels(int32_t set, int32_t shift);
    void FollowShiftWithBackspace();
    void DrawReturnKey(bool pressed);
    // Clears the lock of every locked modifier and alternate-set key but
    // Caps Lock (and `except`).
    void UnlockOneShotKeys(int32_t except);
    bool Stroke(int32_t index, platform::Point point);
    void ModifierReleased(int32_t index, platform::Point point);
    void AlternateSetReleased(int32_t index);
    void LanguageReleased();
    void CharacterReleased(int32_t index, platform::Point point);

    LanguageSet language_;
    int32_t currentSet_ = 0;
    int32_t alternateKey_ = -1;
    std::vector<platform::Text> languagePaths_;
    int32_t currentLanguage_ = 0;
    int32_t gesturesOn_ = 1;
    platform::Point penDown_;
    PanelSwitcher* switcher_ = nullptr;
    // The skin's colour of the language key's label, until the languages
    // are released.
    std::optional<platform::Color> languageColour_;
};

} // namespace quillet
