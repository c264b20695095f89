// The full-screen keyboard's text and what typing does to it, apart from
// any window: the text with its caret and selection, the editor's own
// ClipText, the capital rule, the completion step (from the word store)
// and the autotext step. A line break is stored as U+00B6 and a tab as
// U+00AC; the hand-off turns them back when the text leaves (HandOff.h).
//
// The edits that can move text out of a view say where they began, so the
// window showing the text can scroll back to it.
#pragma once

#include "platform/Text.h"
#include "tarn/WordStore.h"

#include <cstdint>
#include <optional>

namespace tarn {

constexpr char16_t kLineBreakMark = u'\x00B6';
constexpr char16_t kTabMark = u'\x00AC';

// Word separators of the completion step; the autotext step adds "~".
bool IsCompletionSeparator(char16_t c);
bool IsAutotextSeparator(char16_t c);
// Separators of the double-tap word selection.
bool IsWordSelectionSeparator(char16_t c);

class LineText {
  public:
    // The preference fields typing uses (completion and autotext).
    struct Options {
        int32_t CompletionOn = 1;
        int32_t CompletionMinLength = 2;
        int32_t CompletionSpace = 1;
        int32_t AutotextOn = 1;
    };

    void SetOptions(const Options& options) { options_ = options; }
    const Options& options() const { return options_; }

    // A typed character replaces the selection: Backspace deletes it or the
    // character before the caret, a carriage return and a tab become their
    // marks, anything else is typed with the capital rule and followed by
    // the completion step or, when that offered nothing, the autotext step.
    // The selection's start before the edit; nullopt for a zero, which is
    // never typed.
    std::optional<int32_t> Type(char16_t character);
    // The Delete key: the selection, or the character at the caret. The
    // deleted selection's start; nullopt when there was no selection.
    std::optional<int32_t> DeleteForward();
    void Copy();
    // ClipText replaces the selection (or goes in at the caret); where it
    // went, nullopt when ClipText is empty.
    std::optional<int32_t> Paste();
    // Appends text as it stands, up to a zero.
    void Append(platform::TextView text);

    // The selection, clamped to the text, with the caret at its start when
    // caretAtStart is set, else at its end.
    void SetSelection(int32_t start, int32_t end, bool caretAtStart);
    // The caret at a position, clamped, with no selection.
    void MoveCaretTo(int32_t position);
    // Selects the word around the caret and the separator after it (the
    // caret goes to its end); false when the range is empty.
    bool SelectWordAroundCaret();

    const platform::Text& text() const { return text_; }
    int32_t Length() const { return static_cast<int32_t>(text_.size()); }
    int32_t Caret() const { return caret_; }
    int32_t SelectionStart() const { return selectionStart_; }
    int32_t SelectionEnd() const { return selectionEnd_; }
    bool HasSelection() const { return selectionStart_ != selectionEnd_; }
    const platform::Text& ClipText() const { return clipText_; }
    const WordStore& words() const { return words_; }
    WordStore& words() { return words_; }

  private:
    void Insert(int32_t at, platform::TextView text);
    void Erase(int32_t from, int32_t count);
    void ClearSelectionToCaret();
    void DeleteSelection();
    char16_t ApplyCapitalRule(char16_t character, int32_t position) const;
    // True when it offered a completion.
    bool CompletionStep();
    void AutotextStep();

    platform::Text text_;
    int32_t selectionStart_ = 0;
    int32_t selectionEnd_ = 0;
    int32_t caret_ = 0;
    platform::Text clipText_;
    Options options_;
    WordStore words_;
};

} // namespace tarn
