// The word suggestions at work above the panel's keys: follows what the
// panel types (CurrentWord), offers the words that begin with the word
// being typed in the suggestion strip, types the rest of one the user
// takes, and counts every word the user finishes.
//
// Nothing is learned while the focused field is private (a password, as
// the backend's focus watchers tell), nor while suggestions are off.
#pragma once

#include "desktop/CurrentWord.h"
#include "desktop/SuggestionStrip.h"
#include "desktop/WordSuggestions.h"
#include "platform/Text.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace desktop {

class WordStrip {
  public:
    WordStrip(WordSuggestions& suggestions, int32_t width, int32_t height);

    // Turns suggestions and learning on or off (off, the strip is empty).
    void SetOn(bool on);
    bool on() const { return on_; }
    void SetPrivateField(bool privateField) { privateField_ = privateField; }

    // One message of what the panel sends.
    void Follow(uint32_t message, uintptr_t wParam);
    // What precedes the caret is no longer what the keyboard typed.
    void Forget();
    // The text field's own text before the caret.
    void SetTextBefore(platform::TextView before);

    // The word a tap on the cell takes: what of it is typed already and
    // the whole word; nullopt for an empty cell. The word counts as
    // finished.
    struct Taken {
        platform::Text typed;
        platform::Text word;
    };
    std::optional<Taken> Take(int cell);

    // Whether the strip shows something else than it last drew.
    bool NeedsDrawing() const { return offered_ != drawn_; }
    const platform::Bitmap& Draw(platform::FontCatalog& fonts, const StripLook& look);
    const SuggestionStrip& strip() const { return strip_; }
    const std::vector<platform::Text>& offered() const { return offered_; }
    const CurrentWord& word() const { return word_; }

  private:
    void Learn(platform::TextView word);
    void Offer();

    WordSuggestions& suggestions_;
    SuggestionStrip strip_;
    CurrentWord word_;
    std::vector<platform::Text> offered_;
    // What the picture shows; nullopt before the first drawing.
    std::optional<std::vector<platform::Text>> drawn_;
    bool on_ = true;
    bool privateField_ = false;
};

} // namespace desktop
