// The calculator's expression as tokens: the text in display form together
// with one length digit per token, so that a token of up to nine characters
// ("asin(", "[ans]") is inserted, deleted and stepped over as one, and the
// caret moves by whole tokens. It also keeps which tokens a line of a given
// width shows: the first and last visible token follow the caret, from the
// token widths the display measures (one byte each).
//
// The display (CalcLine) draws the tokens and turns keys into edits; this
// class knows no window, font or key.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace quillet {

class TokenEditor {
  public:
    // No tokens, caret 0, nothing visible.
    void Clear();
    // The tokens of a saved expression: only lengths that are digits 1 to 9
    // and add up to the expression's length are taken, else none; the caret
    // is clamped to the tokens and its token is the last one shown.
    void Restore(platform::TextView expression, platform::TextView lengths, int32_t caret);

    // Inserts `text` as one token at the caret (1 to 9 characters).
    void Insert(platform::TextView text);
    void DeleteToken();
    void CaretLeft();
    void CaretRight();

    // Measures every token as the sum of its characters' widths (at most
    // 255 pixels).
    void Measure(const std::function<int32_t(char16_t)>& widthOf);
    // The visible range for the measured widths, as a paint sets it: widths
    // add up from `start` and must not exceed `limit`.
    void UpdateVisibleRange(int32_t start, int32_t limit);
    // Puts the caret on the visible token under `x` (measured from where
    // the first visible token starts), or at the end when `x` is right of
    // the last token and it is visible; false when `x` hits nothing.
    bool PlaceCaret(int32_t x);

    const platform::Text& expression() const { return expression_; }
    const platform::Text& tokenLengths() const { return tokenLengths_; }
    int32_t tokenCount() const { return static_cast<int32_t>(tokenLengths_.size()); }
    int32_t caret() const { return caret_; }
    int32_t firstVisible() const { return firstVisible_; }
    int32_t lastVisible() const { return lastVisible_; }
    // The measured width of the token, 0 before it was measured.
    int32_t WidthOf(int32_t index) const;
    // Character offset of the token `index`, and its length.
    size_t OffsetOf(int32_t index) const;
    int32_t LengthOf(int32_t index) const { return tokenLengths_[static_cast<size_t>(index)] - u'0'; }

  private:
    platform::Text expression_;
    platform::Text tokenLengths_;
    std::vector<uint8_t> widths_;
    int32_t firstVisible_ = 0;
    int32_t lastVisible_ = -1;
    int32_t caret_ = 0;
    // 2 asks the next visible-range update to find the first visible token
    // from the last; 1 to keep the first.
    int32_t scrollRequest_ = 0;
};

} // namespace quillet
