// The word being typed, as far as the keyboard can know it: on X11 the
// characters the keyboard itself typed since the last separator, focus
// change, pointer press elsewhere or cursor key (a backend that can read
// the text field gives the text before the caret instead, SetTextBefore).
// A word is forgotten whenever what precedes the caret cannot be known.
//
// A word is finished by a separator (a blank, a line end, a tab or a
// punctuation mark the keyboard typed), which hands it out to be learned.
// After a character sent with Ctrl or Alt held (a shortcut, not text) or a
// Backspace past the word's start, the text before the caret is unknown
// until the next separator: no word is tracked or learned till then.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <optional>

namespace desktop {

class CurrentWord {
  public:
    // Whether the character belongs to a word: letters of any script,
    // digits and an apostrophe; everything else separates words.
    static bool IsWordCharacter(char16_t c);

    // One message of what the panel sends (a KeyDown, Char or KeyUp with
    // its parameter, as the soft input panel's output gives it). Returns
    // the word it finished, when one is to be learned.
    std::optional<platform::Text> Follow(uint32_t message, uintptr_t wParam);
    // What precedes the caret is no longer what the keyboard typed: the
    // focus moved, the pointer was pressed in a program, or a word was
    // taken whole.
    void Forget();
    // The text field's own text before the caret: the word is its last run
    // of word characters.
    void SetTextBefore(platform::TextView before);

    const platform::Text& word() const { return word_; }

  private:
    void Add(char16_t c);

    platform::Text word_;
    // False from a character sent with Ctrl or Alt held (a shortcut) or a
    // Backspace past the word's start to the next separator: what precedes
    // the caret is unknown, nothing is offered or learned.
    bool known_ = true;
    bool control_ = false;
    bool alt_ = false;
    // A Backspace's key went down: its character, when one follows, is
    // the same Backspace.
    bool backspaceDown_ = false;
};

} // namespace desktop
