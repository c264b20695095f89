/*
 * A window procedure that keeps one heap-allocated control per window and turns messages into
 * changes of a text, a caret and an anchor. Typing, deleting, cutting and pasting all go through
 * ReplaceSelection, which replaces whatever lies between anchor and caret; callers that delete one
 * character first stretch the selection over it. Two caches speed up painting, the line table and
 * the last measured position, and each change of the text must mend or drop both. Changes only
 * invalidate the window. Paint later rebuilds the line table if needed, scrolls the caret into
 * view and draws.
 */
#include "platform/EditControl.h"

#include "platform/Clipboard.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/WindowManager.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr Color kTextColor = Rgb(0, 0, 0);
constexpr Color kBackgroundColor = Rgb(255, 255, 255);
constexpr Color kSelectionColor = Rgb(0, 0, 156);
// Pixels left free on each side of the client area; scrolling, drawing and the caret must all
// count it alike.
constexpr int32_t kMargin = 1;

// The system font grows with the screen's pixels per inch, as on the
// device: 13 pixels at 96 dpi.
std::shared_ptr<const Font> EditFont() {
    FontSpec spec;
    spec.face = u"Tahoma";
    // Multiplying before dividing keeps the fraction until the end: 120 dpi gives 1560 / 96 = 16.
    // Anything under 96 dpi still gets 13.
    spec.height = 13 * std::max(96, Device::Current().screen().Dpi()) / 96;
    spec.quality = font_quality::ClearType;
    return Device::Current().fonts().Create(spec);
}

// The lines of a text as (start, end) positions, breaks left out.
std::vector<std::pair<size_t, size_t>> SplitLines(const Text& text) {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.emplace_back(start, i);
            // A "\r\n" pair ends one line, while a lone "\r" or "\n" ends one too. For "a\r\nb"
            // the result is (0, 1) and (3, 4).
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    // The last line is added even when it is empty, so the result has at least one entry, (0, 0)
    // for an empty text. Paint relies on this when it computes lines.size() - 1.
    lines.emplace_back(start, text.size());
    return lines;
}

bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c < 0xE000;
}

// Whether a position falls between the two halves of a surrogate pair.
bool SplitsPair(TextView text, size_t position) {
    return position > 0 && position < text.size() && IsHighSurrogate(text[position - 1]) &&
           IsLowSurrogate(text[position]);
}

// The code point that starts at `position` and its length in code units.
std::pair<char32_t, size_t> CodePointAt(TextView text, size_t position) {
    if (position + 1 < text.size() && IsHighSurrogate(text[position]) && IsLowSurrogate(text[position + 1])) {
        // Each half carries ten bits: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        return {0x10000 + ((char32_t(text[position]) - 0xD800) << 10) +
                    (char32_t(text[position + 1]) - 0xDC00),
                2};
    }
    // An unpaired surrogate comes back as itself with length 1, so a walk over damaged text still
    // moves on. The position must be below the text's size.
    return {text[position], 1};
}

// The code point that ends at `position` and its length in code units.
std::pair<char32_t, size_t> CodePointBefore(TextView text, size_t position) {
    if (position >= 2 && IsLowSurrogate(text[position - 1]) && IsHighSurrogate(text[position - 2])) {
        return CodePointAt(text, position - 2);
    }
    // Needs a position above 0, which the loop in SpanInSight ensures by stopping at the line's
    // start.
    return {text[position - 1], 1};
}

// A half-open range [from, to) of text positions, with the x at which drawing it has to begin.
struct VisibleSpan {
    size_t from = 0;
    size_t to = 0;
    int32_t x = 0; // of `from`, from the line's start
};

// The characters of the line [start, end) that reach into [left, right)
// (x from the line's start), found by walking from a position whose x is
// known: the walk is as long as what is in sight, not as the line.
VisibleSpan SpanInSight(const Font& font, TextView text, size_t start, size_t end, size_t anchor,
                        int32_t anchorX, int32_t left, int32_t right) {
    // With advances of 10, an anchor at position 10 with x 100, and the range [35, 62), the walk
    // goes back to position 3 at x 30, then extends the end to position 7 at x 70. Characters 3 to
    // 6 are returned, including those cut by either edge.
    size_t from = anchor;
    int32_t x = anchorX;
    while (from > start && x > left) {
        const auto [codePoint, length] = CodePointBefore(text, from);
        x -= font.Advance(codePoint);
        from -= length;
    }
    // Does its work when the anchor lies left of the range, as with a line's start in a scrolled
    // view. A character whose right edge falls exactly on `left` is skipped.
    while (from < end) {
        const auto [codePoint, length] = CodePointAt(text, from);
        const int32_t advance = font.Advance(codePoint);
        if (x + advance > left) {
            break;
        }
        x += advance;
        from += length;
    }
    size_t to = from;
    int32_t toX = x;
    while (to < end && toX < right) {
        const auto [codePoint, length] = CodePointAt(text, to);
        toX += font.Advance(codePoint);
        to += length;
    }
    return {from, to, x};
}

} // namespace

EditControl::EditControl(WindowHandle window, bool multiLine) : window_(window), multiLine_(multiLine) {}

LResult EditControl::Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam) {
    Device* device = Device::CurrentOrNull();
    if (!device) {
        return 0;
    }
    WindowManager& windows = device->windows();
    if (message == msg::Create) {
        const auto* info = reinterpret_cast<const CreateInfo*>(lParam);
        // The window's user data owns this object from here until msg::FinalDestroy deletes it.
        // The multi-line style is read only now, so a later style change does not affect the
        // control.
        auto* control = new EditControl(window, (windows.GetStyle(window) & style::EditMultiLine) != 0);
        windows.SetUserData(window, control);
        // A window name above the limit is not cut down: the control starts empty instead.
        if (info && !info->windowName.empty() && info->windowName.size() <= kMaximumLength) {
            control->text_ = Text(info->windowName);
        }
        return 0;
    }
    auto* control = static_cast<EditControl*>(windows.GetUserData(window));
    // Covers messages that come before msg::Create or after msg::FinalDestroy, and user data that
    // belongs to a control of another window.
    if (!control || control->window_ != window) {
        return DefaultWindowProc(window, message, wParam, lParam);
    }
    if (message == msg::FinalDestroy) {
        // Cleared before the delete, so a message that still arrives finds no control and gets the
        // default handling.
        windows.SetUserData(window, nullptr);
        delete control;
        return 0;
    }
    return control->Handle(message, wParam, lParam);
}

LResult EditControl::Handle(uint32_t message, WParam wParam, LParam lParam) {
    switch (message) {
    case msg::SetText: {
        TextView text = TextOfParameter(lParam, kMaximumLength);
        if (text.size() > kMaximumLength) {
            return 0;
        }
        text_ = Text(text);
        anchor_ = caret_ = 0;
        firstLine_ = 0;
        scrollX_ = 0;
        // The new text bypasses ReplaceSelection and Edited, so both layout caches are dropped
        // here by hand; positions from the old text would be meaningless in the new one.
        linesValid_ = false;
        measured_ = {};
        Changed();
        return 1;
    }
    case msg::GetTextLength:
        return static_cast<LResult>(text_.size());
    case msg::GetText: {
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!buffer || wParam == 0) {
            return 0;
        }
        // wParam counts the terminating zero: with room for 4, "hello" yields "hel", a zero and
        // the answer 3.
        const size_t count = std::min<size_t>(text_.size(), wParam - 1);
        std::copy_n(text_.data(), count, buffer);
        buffer[count] = 0;
        return static_cast<LResult>(count);
    }
    case msg::EM_GETSEL: {
        const auto start = static_cast<int32_t>(SelectionStart());
        const auto end = static_cast<int32_t>(SelectionEnd());
        if (auto* out = reinterpret_cast<int32_t*>(wParam)) {
            *out = start;
        }
        if (auto* out = reinterpret_cast<int32_t*>(lParam)) {
            *out = end;
        }
        // Start goes in the low 16 bits and end in the high ones, so a selection from 2 to 5
        // answers 0x50002. Each is capped at 0xFFFF; the full values go out through the two
        // pointers.
        return static_cast<LResult>((std::min(start, 0xFFFF)) | (std::min(end, 0xFFFF) << 16));
    }
    case msg::EM_SETSEL:
        SetSelection(static_cast<intptr_t>(wParam), lParam);
        return 0;
    case msg::EM_REPLACESEL: {
        if (!lParam) {
            return 0;
        }
        ReplaceSelection(TextOfParameter(lParam, kMaximumLength));
        return 0;
    }
    case msg::Char:
        Typed(static_cast<char16_t>(wParam));
        return 0;
    case msg::KeyDown:
        KeyDown(static_cast<uint32_t>(wParam));
        return 0;
    case msg::Copy:
        CopySelection();
        return 0;
    case msg::Cut:
        // The selection is deleted only once the clipboard has taken it, so a failed copy loses no
        // text.
        if (CopySelection()) {
            ReplaceSelection({});
        }
        return 0;
    case msg::Paste:
        Paste();
        return 0;
    case msg::Clear:
        ReplaceSelection({});
        return 0;
    case msg::PenDown:
        Device::Current().windows().SetFocus(window_);
        return 0;
    case msg::SetFocus:
        focused_ = true;
        Changed();
        return 0;
    case msg::KillFocus:
        focused_ = false;
        Changed();
        return 0;
    case msg::EraseBackground:
        // Paint fills the whole client area first, through the same clip:
        // erasing it before would be drawn over at once.
        return 1;
    case msg::Paint:
        Paint();
        return 0;
    default:
        return DefaultWindowProc(window_, message, wParam, lParam);
    }
}

bool EditControl::ReplaceSelection(TextView replacement) {
    Text inserted(replacement);
    if (!multiLine_) {
        // A single line takes the text up to its first line break.
        const size_t stop = inserted.find_first_of(u"\r\n");
        // "ab\r\ncd" inserts "ab". A text that begins with a break inserts nothing, yet the
        // selection is still removed.
        if (stop != Text::npos) {
            inserted.resize(stop);
        }
    }
    const size_t start = SelectionStart();
    const size_t end = SelectionEnd();
    // The selected part is subtracted first, so replacing text in a full control works as long as
    // the result fits. On refusal text and selection stay as they were.
    if (text_.size() - (end - start) + inserted.size() > kMaximumLength) {
        return false;
    }
    const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
    // A break in what goes or comes, or beside it (a "\r" and "\n" that
    // meet count as one break), changes the lines themselves.
    const bool breakAround = std::any_of(text_.begin() + static_cast<ptrdiff_t>(start),
                                         text_.begin() + static_cast<ptrdiff_t>(end), isBreak) ||
                             std::any_of(inserted.begin(), inserted.end(), isBreak) ||
                             (start > 0 && isBreak(text_[start - 1])) ||
                             (end < text_.size() && isBreak(text_[end]));
    // Deleting back from the last measured position (Backspace) keeps it
    // known: the x of the start of the deletion is taken from it now.
    if (!breakAround && measured_.font && start < measured_.position && end <= measured_.position &&
        start >= measured_.lineStart) {
        // Has to run before the replace, because MeasureTo subtracts the width of characters that
        // are about to vanish. With position 10 measured and 9 to 10 deleted, the measurement
        // moves to 9, and Edited then keeps it since the change no longer lies before it.
        MeasureTo(measured_.font, measured_.lineStart, start);
    }
    text_.replace(start, end - start, inserted);
    Edited(start, end - start, inserted, breakAround);
    // The caret ends up behind the inserted text with nothing selected.
    anchor_ = caret_ = start + inserted.size();
    Changed();
    return true;
}

void EditControl::SetSelection(intptr_t start, intptr_t end) {
    const auto length = static_cast<intptr_t>(text_.size());
    if (start == -1) {
        anchor_ = caret_; // removes the selection, the caret stays
    } else {
        // An end of -1 means the end of the text, so (0, -1) selects everything. In a text of
        // length 5, (2, 100) becomes 2 to 5.
        if (end == -1 || end > length) {
            end = length;
        }
        start = std::clamp<intptr_t>(start, 0, length);
        end = std::clamp<intptr_t>(end, 0, length);
        // Start may exceed end: the anchor then lies behind the caret, and SelectionStart and
        // SelectionEnd put the two in order for their callers.
        anchor_ = static_cast<size_t>(start);
        caret_ = static_cast<size_t>(end);
    }
    Changed();
}

void EditControl::Typed(char16_t character) {
    if (character == 0x08) {
        if (SelectionStart() == SelectionEnd()) {
            if (caret_ == 0) {
                return;
            }
            // Selects what lies before the caret so that the shared deletion below removes it; a
            // "\r\n" pair goes as a whole.
            anchor_ = StepBack(caret_);
        }
        ReplaceSelection({});
        return;
    }
    if (character == 0x0D) {
        if (multiLine_) {
            ReplaceSelection(u"\r\n");
        }
        return;
    }
    // Drops the remaining control characters, among them tab and a bare line feed, so typing adds
    // a break only through the branch above.
    if (character < 0x20 || character == 0x7F) {
        return;
    }
    ReplaceSelection(TextView(&character, 1));
}

void EditControl::KeyDown(uint32_t virtualKey) {
    const bool selection = SelectionStart() != SelectionEnd();
    switch (virtualKey) {
    case vk::Left:
        // With a selection, Left and Right do not step: they collapse it to its start or end.
        caret_ = selection ? SelectionStart() : StepBack(caret_);
        break;
    case vk::Right:
        caret_ = selection ? SelectionEnd() : StepForward(caret_);
        break;
    case vk::Home:
        caret_ = LineStart(caret_);
        break;
    case vk::End:
        caret_ = LineEnd(caret_);
        break;
    case vk::Up:
        MoveVertically(-1);
        break;
    case vk::Down:
        MoveVertically(1);
        break;
    case vk::Delete:
        if (!selection) {
            if (caret_ == text_.size()) {
                return;
            }
            // Deletes forward by the same means as Backspace, stretching the selection over the
            // next character or "\r\n" pair.
            anchor_ = StepForward(caret_);
        }
        ReplaceSelection({});
        return;
    default:
        return;
    }
    // Reached by the movement keys only, which thereby drop any selection, even when the caret
    // could not move.
    anchor_ = caret_;
    Changed();
}

bool EditControl::CopySelection() {
    if (SelectionStart() == SelectionEnd()) {
        return false;
    }
    return Device::Current().clipboard().SetText(
        TextView(text_).substr(SelectionStart(), SelectionEnd() - SelectionStart()));
}

void EditControl::Paste() {
    std::optional<Text> text = Device::Current().clipboard().GetText();
    // An empty or unavailable clipboard text leaves the selection alone instead of deleting it.
    if (text && !text->empty()) {
        ReplaceSelection(*text);
    }
}

size_t EditControl::StepBack(size_t position) const {
    if (position == 0) {
        return 0;
    }
    // From position 4 in "ab\r\n" the step leads to 2, never between the two halves of the break.
    if (position >= 2 && text_[position - 1] == u'\n' && text_[position - 2] == u'\r') {
        return position - 2;
    }
    return position - 1;
}

size_t EditControl::StepForward(size_t position) const {
    if (position >= text_.size()) {
        return text_.size();
    }
    if (text_[position] == u'\r' && position + 1 < text_.size() && text_[position + 1] == u'\n') {
        return position + 2;
    }
    return position + 1;
}

size_t EditControl::LineStart(size_t position) const {
    // Scans text_ itself rather than lines_, which may be out of date until the next paint.
    while (position > 0 && text_[position - 1] != u'\n' && text_[position - 1] != u'\r') {
        --position;
    }
    return position;
}

size_t EditControl::LineEnd(size_t position) const {
    while (position < text_.size() && text_[position] != u'\r' && text_[position] != u'\n') {
        ++position;
    }
    return position;
}

void EditControl::MoveVertically(int direction) {
    if (!multiLine_) {
        return;
    }
    const auto lines = SplitLines(text_);
    size_t line = 0;
    // Stops at the first line whose end is not before the caret, so a caret right at a line's end
    // belongs to that line.
    while (line + 1 < lines.size() && caret_ > lines[line].second) {
        ++line;
    }
    const size_t column = caret_ - lines[line].first;
    if ((direction < 0 && line == 0) || (direction > 0 && line + 1 >= lines.size())) {
        return;
    }
    const auto& target = lines[direction < 0 ? line - 1 : line + 1];
    // The column counts code units, not pixels, and is cut to the target line's length. With lines
    // (0, 5) and (7, 9), Down from 4 gives min(7 + 4, 9) = 9. The old column is not remembered, so
    // Up from there leads to 2.
    caret_ = std::min(target.first + column, target.second);
}

void EditControl::Changed() {
    Device::Current().windows().Invalidate(window_);
}

void EditControl::Edited(size_t start, size_t removed, TextView inserted, bool breakAround) {
    // The measured x depends only on the text before its position, so a change at or behind that
    // position leaves it valid.
    if (start < measured_.position) {
        measured_ = {};
    }
    if (!linesValid_) {
        return;
    }
    if (breakAround) {
        linesValid_ = false;
        return;
    }
    // Only the line holding the change grows or shrinks; the later ones move.
    const auto delta = static_cast<ptrdiff_t>(inserted.size()) - static_cast<ptrdiff_t>(removed);
    // Finds the first line that ends at or after the change, so text appended at a line's end
    // still counts to that line. Inserting one character at 3 turns (0, 5), (7, 9) into (0, 6),
    // (8, 10).
    auto line = std::lower_bound(lines_.begin(), lines_.end(), start,
                                 [](const auto& entry, size_t at) { return entry.second < at; });
    if (line == lines_.end()) {
        linesValid_ = false;
        return;
    }
    line->second = static_cast<size_t>(static_cast<ptrdiff_t>(line->second) + delta);
    for (++line; line != lines_.end(); ++line) {
        line->first = static_cast<size_t>(static_cast<ptrdiff_t>(line->first) + delta);
        line->second = static_cast<size_t>(static_cast<ptrdiff_t>(line->second) + delta);
    }
}

int32_t EditControl::MeasureTo(const std::shared_ptr<const Font>& font, size_t lineStart, size_t position) {
    const TextView text(text_);
    int32_t x = 0;
    // The cached x is usable only for the same font object and the same line. A position inside a
    // surrogate pair forces a full measurement, since the widths of two halves need not add up to
    // that of the pair.
    if (measured_.font == font && measured_.lineStart == lineStart && !SplitsPair(text, measured_.position) &&
        !SplitsPair(text, position) && measured_.position <= text.size()) {
        // Advances add up, so the part between the two positions is enough.
        x = position >= measured_.position
                ? measured_.x +
                      font->TextWidth(text.substr(measured_.position, position - measured_.position))
                : measured_.x - font->TextWidth(text.substr(position, measured_.position - position));
    } else {
        x = font->TextWidth(text.substr(lineStart, position - lineStart));
    }
    // Stored on both paths, so the next call starts from this position.
    measured_ = {font, lineStart, position, x};
    return x;
}

void EditControl::Paint() {
    WindowManager& windows = Device::Current().windows();
    DrawingContext context = windows.BeginPaint(window_);
    const Rect client = windows.GetClientRect(window_);
    context.FillRect(client, kBackgroundColor);
    std::shared_ptr<const Font> font = EditFont();
    context.SelectFont(font);
    context.SetBackgroundMode(BackgroundMode::Transparent);
    // At least 1, because the visible line count is found by dividing by it.
    const int32_t lineHeight = std::max(1, font->metrics().height);
    if (!linesValid_) {
        lines_ = SplitLines(text_);
        linesValid_ = true;
    }
    const auto& lines = lines_;

    // Keep the caret in view.
    const size_t caretLine = std::min<size_t>(
        lines.size() - 1,
        static_cast<size_t>(std::lower_bound(lines.begin(), lines.end(), caret_,
                                             [](const auto& line, size_t at) { return line.second < at; }) -
                            lines.begin()));
    const size_t visibleLines = std::max<int32_t>(1, (client.Height() - 2 * kMargin) / lineHeight);
    if (caretLine < firstLine_) {
        firstLine_ = caretLine;
    } else if (caretLine >= firstLine_ + visibleLines) {
        firstLine_ = caretLine + 1 - visibleLines;
    }
    // The extra pixel is room for the caret bar: in a client area 100 wide, 97 remain, and a caret
    // at 97 is drawn at pixel 98, just inside the right margin.
    const int32_t usableWidth = std::max(1, client.Width() - 2 * kMargin - 1);
    const int32_t caretX = MeasureTo(font, lines[caretLine].first, caret_);
    if (caretX < scrollX_) {
        // Going left, the view jumps so that the caret lands a third of the way in, leaving some
        // text before it in sight: caretX 150 with a width of 97 scrolls to 118. Going right, it
        // scrolls just far enough.
        scrollX_ = std::max(0, caretX - usableWidth / 3);
    } else if (caretX > scrollX_ + usableWidth) {
        scrollX_ = caretX - usableWidth;
    }

    const size_t selectionStart = SelectionStart();
    const size_t selectionEnd = SelectionEnd();
    // One line more than fits whole, for the part of a line that shows at the bottom edge.
    for (size_t line = firstLine_; line < lines.size() && line < firstLine_ + visibleLines + 1; ++line) {
        const auto [start, end] = lines[line];
        const int32_t y = kMargin + static_cast<int32_t>(line - firstLine_) * lineHeight;
        const int32_t x = kMargin - scrollX_;
        // Only the characters in sight, and a little on either side so that
        // the ink of those at the edges is whole; drawn where the whole line
        // would put them.
        const int32_t pad = 2 * lineHeight;
        const bool holdsCaret = line == caretLine;
        // The caret's line is walked from the caret, whose x was just measured; the others from
        // their start, where x is 0. The bounds are the client area's edges turned into line
        // coordinates, widened by the pad.
        const VisibleSpan span =
            SpanInSight(*font, text_, start, end, holdsCaret ? caret_ : start, holdsCaret ? caretX : 0,
                        scrollX_ - kMargin - pad, scrollX_ - kMargin + client.Width() + pad);
        context.SetTextColor(kTextColor);
        context.TextOut(x + span.x, y, TextView(text_).substr(span.from, span.to - span.from));
        // Clips the selection to this line. Line breaks lie outside the line's range, so a
        // selected break or empty line shows no highlight.
        const size_t from = std::max(start, selectionStart);
        const size_t to = std::min(end, selectionEnd);
        if (from < to) {
            const int32_t left = x + font->TextWidth(TextView(text_).substr(start, from - start));
            const int32_t width = font->TextWidth(TextView(text_).substr(from, to - from));
            // Covers the normally drawn characters, which are then drawn again in the background
            // color.
            context.FillRect({left, y, left + width, y + lineHeight}, kSelectionColor);
            context.SetTextColor(kBackgroundColor);
            context.TextOut(left, y, TextView(text_).substr(from, to - from));
        }
    }
    // The caret is a bar one pixel wide, drawn last so that neither text nor highlight hides it,
    // and only while the control has the focus.
    if (focused_ && caretLine >= firstLine_ && caretLine < firstLine_ + visibleLines + 1) {
        const int32_t x = kMargin - scrollX_ + caretX;
        const int32_t y = kMargin + static_cast<int32_t>(caretLine - firstLine_) * lineHeight;
        context.FillRect({x, y, x + 1, y + lineHeight}, kTextColor);
    }
    windows.EndPaint(window_);
}

} // namespace platform
