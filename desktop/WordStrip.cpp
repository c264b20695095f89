#include "desktop/WordStrip.h"

#include "platform/Messages.h"

namespace desktop {

WordStrip::WordStrip(WordSuggestions& suggestions, int32_t width, int32_t height)
    : suggestions_(suggestions), strip_(width, height) {}

void WordStrip::SetOn(bool on) {
    on_ = on;
    Offer();
}

void WordStrip::Learn(platform::TextView word) {
    if (on_ && !privateField_) {
        suggestions_.Learn(word);
    }
}

void WordStrip::Offer() {
    offered_.clear();
    if (on_) {
        offered_ = suggestions_.Offer(word_.word());
    }
}

void WordStrip::Follow(uint32_t message, uintptr_t wParam) {
    // A letter comes as its key going down, the character and the key going
    // up: the keys alone look the words up again only when they changed the
    // word (a Backspace, a key that moves the caret).
    const size_t lengthBefore = word_.word().size();
    std::optional<platform::Text> finished = word_.Follow(message, wParam);
    if (finished) {
        Learn(*finished);
    }
    if (finished || message == platform::msg::Char || word_.word().size() != lengthBefore) {
        Offer();
    }
}

void WordStrip::Forget() {
    word_.Forget();
    Offer();
}

void WordStrip::SetTextBefore(platform::TextView before) {
    word_.SetTextBefore(before);
    Offer();
}

std::optional<WordStrip::Taken> WordStrip::Take(int cell) {
    if (cell < 0 || static_cast<size_t>(cell) >= offered_.size()) {
        return std::nullopt;
    }
    Taken taken{word_.word(), offered_[static_cast<size_t>(cell)]};
    Learn(taken.word);
    word_.Forget();
    Offer();
    return taken;
}

const platform::Bitmap& WordStrip::Draw(platform::FontCatalog& fonts, const StripLook& look) {
    drawn_ = offered_;
    return strip_.Draw(fonts, look, offered_);
}

} // namespace desktop
