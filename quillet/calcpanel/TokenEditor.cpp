/*
 * Edits an expression held as three parallel records: the characters, one length digit per token
 * and one measured width per token. Edits move the caret and leave a scroll request, which the
 * next UpdateVisibleRange turns into a range of visible tokens and then resets. Measure has to run
 * between an edit and that update, because the update reads a width for every token without
 * checking. PlaceCaret works on the range and widths left by the last update.
 */
#include "quillet/calcpanel/TokenEditor.h"

#include <algorithm>

namespace quillet {

using platform::TextView;

void TokenEditor::Clear() {
    expression_.clear();
    tokenLengths_.clear();
    widths_.clear();
    widths_.shrink_to_fit();
    caret_ = 0;
    firstVisible_ = 0;
    // A last index below the first marks an empty range.
    lastVisible_ = -1;
    scrollRequest_ = 0;
}

void TokenEditor::Restore(TextView expression, TextView lengths, int32_t caret) {
    tokenLengths_ = platform::Text(lengths);
    expression_ = platform::Text(expression);
    size_t total = 0;
    bool whole = true;
    // Lengths "14" fit "2sin(" because 1 + 4 is its five characters. A total that differs would
    // let later edits cut through tokens or run past the text.
    for (char16_t length : tokenLengths_) {
        whole = whole && length >= u'1' && length <= u'9';
        total += static_cast<size_t>(length - u'0');
    }
    if (!whole || total != expression_.size()) {
        tokenLengths_.clear();
        expression_.clear();
    }
    widths_.clear();
    caret_ = std::clamp(caret, 0, tokenCount());
    // A caret behind the last token has no token of its own, so the last token is taken; with no
    // tokens this gives -1.
    lastVisible_ = std::min(caret_, tokenCount() - 1);
    firstVisible_ = 0;
    scrollRequest_ = 2;
}

// `index` may equal the token count, which gives the end of the text.
size_t TokenEditor::OffsetOf(int32_t index) const {
    size_t offset = 0;
    for (int32_t i = 0; i < index; ++i) {
        offset += static_cast<size_t>(LengthOf(i));
    }
    return offset;
}

int32_t TokenEditor::WidthOf(int32_t index) const {
    return index >= 0 && index < static_cast<int32_t>(widths_.size()) ? widths_[static_cast<size_t>(index)]
                                                                      : 0;
}

void TokenEditor::Insert(TextView text) {
    // The length is stored as a single digit, which sets the limit of nine.
    if (text.empty() || text.size() > 9) {
        return;
    }
    expression_.insert(OffsetOf(caret_), text);
    tokenLengths_.insert(tokenLengths_.begin() + caret_, static_cast<char16_t>(u'0' + text.size()));
    // A zero width holds the place until the next Measure, so the widths behind it stay with their
    // tokens. After Restore the widths are empty, hence the minimum.
    widths_.insert(widths_.begin() + std::min<ptrdiff_t>(caret_, static_cast<ptrdiff_t>(widths_.size())), 0);
    // At or behind the last visible token the view follows the insertion; further left, the first
    // visible token stays put.
    if (caret_ >= lastVisible_) {
        ++lastVisible_;
        scrollRequest_ = 2;
    } else {
        scrollRequest_ = 1;
    }
    ++caret_;
}

void TokenEditor::DeleteToken() {
    if (tokenLengths_.empty()) {
        return;
    }
    const int32_t count = tokenCount();
    // At the end there is no token under the caret, so the one before it goes. In "2+3" with the
    // caret at 3, "3" is removed and the caret ends at 2, the new end.
    if (caret_ >= count) {
        caret_ = count - 1;
    }
    // The characters go first, since their offset and length are read from the length digits
    // erased next.
    expression_.erase(OffsetOf(caret_), static_cast<size_t>(LengthOf(caret_)));
    tokenLengths_.erase(tokenLengths_.begin() + caret_);
    if (caret_ < static_cast<int32_t>(widths_.size())) {
        widths_.erase(widths_.begin() + caret_);
    }
    if (caret_ >= firstVisible_) {
        // If the final token was in view, the range is worked out from its right end, which lets
        // earlier tokens move into the freed space.
        if (lastVisible_ >= count - 1) {
            --lastVisible_;
            scrollRequest_ = 2;
        } else {
            scrollRequest_ = 1;
        }
    } else if (firstVisible_ > 0) {
        --firstVisible_;
    }
}

void TokenEditor::CaretLeft() {
    if (caret_ > 0) {
        --caret_;
        if (caret_ < firstVisible_) {
            --firstVisible_;
            scrollRequest_ = 1;
        }
    }
}

void TokenEditor::CaretRight() {
    if (caret_ >= tokenCount()) {
        return;
    }
    ++caret_;
    // The caret position behind the last token needs no scrolling of its own, as it has no token
    // to bring into view.
    if (caret_ > lastVisible_ && caret_ > 0 && caret_ < tokenCount()) {
        ++lastVisible_;
        scrollRequest_ = 2;
    } else {
        scrollRequest_ = 1;
    }
}

void TokenEditor::Measure(const std::function<int32_t(char16_t)>& widthOf) {
    // Gives each token a width entry again, as UpdateVisibleRange requires.
    widths_.resize(tokenLengths_.size());
    size_t offset = 0;
    for (size_t i = 0; i < tokenLengths_.size(); ++i) {
        const auto length = static_cast<size_t>(tokenLengths_[i] - u'0');
        int32_t width = 0;
        for (size_t c = offset; c < offset + length && c < expression_.size(); ++c) {
            width += widthOf(expression_[c]);
        }
        widths_[i] = static_cast<uint8_t>(std::min(width, 255));
        offset += length;
    }
}

void TokenEditor::UpdateVisibleRange(int32_t start, int32_t limit) {
    const int32_t count = tokenCount();
    if (count == 0) {
        firstVisible_ = 0;
        lastVisible_ = -1;
        scrollRequest_ = 0;
        return;
    }
    // Adds widths leftwards from the last visible token. With four tokens of width 10, start 0 and
    // limit 30, the sum passes the limit at token 0, so token 1 becomes the first. A token too
    // wide for the line is still shown alone.
    auto firstFromLast = [&] {
        lastVisible_ = std::clamp(lastVisible_, 0, count - 1);
        int32_t sum = start;
        firstVisible_ = 0;
        for (int32_t i = lastVisible_; i >= 0; --i) {
            sum += widths_[static_cast<size_t>(i)];
            if (sum > limit) {
                firstVisible_ = std::min(i + 1, lastVisible_);
                break;
            }
        }
    };
    auto lastFromFirst = [&] {
        firstVisible_ = std::clamp(firstVisible_, 0, count - 1);
        int32_t sum = start;
        lastVisible_ = count - 1;
        for (int32_t i = firstVisible_; i < count; ++i) {
            sum += widths_[static_cast<size_t>(i)];
            if (sum > limit) {
                lastVisible_ = std::max(i - 1, firstVisible_);
                break;
            }
        }
    };
    if (scrollRequest_ == 2) {
        firstFromLast();
    }
    // Runs for every request, so that space left on the right is filled with further tokens.
    lastFromFirst();
    // The caret stays in view also where the steps above would lose it (a
    // wide token inserted just before the end of the visible part).
    if (caret_ < firstVisible_) {
        firstVisible_ = caret_;
        lastFromFirst();
    } else if (caret_ > lastVisible_ && (caret_ < count || lastVisible_ < count - 1)) {
        // May equal the token count here; firstFromLast clamps it.
        lastVisible_ = caret_;
        firstFromLast();
        lastFromFirst();
    }
    scrollRequest_ = 0;
}

bool TokenEditor::PlaceCaret(int32_t x) {
    int32_t left = 0;
    for (int32_t i = firstVisible_; i <= lastVisible_ && i < static_cast<int32_t>(widths_.size()); ++i) {
        const int32_t width = widths_[static_cast<size_t>(i)];
        // Each token owns its left edge but not its right. With visible widths 10 and 20, x = 12
        // hits the second token, and x = 30 lands behind it if it is the last of the expression.
        if (x >= left && x < left + width) {
            caret_ = i;
            return true;
        }
        left += width;
        if (i == lastVisible_ && i == tokenCount() - 1 && x >= left) {
            caret_ = tokenCount();
            return true;
        }
    }
    return false;
}

} // namespace quillet
