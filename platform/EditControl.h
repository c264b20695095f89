// The standard edit control, window class "EDIT": a text with a caret and a
// selection, typed into with msg::Char and the arrow keys, exchanged with
// the clipboard by msg::Cut, msg::Copy and msg::Paste, and driven by the
// edit messages (EM_GETSEL, EM_SETSEL, EM_REPLACESEL) and the window text
// messages.
//
// Positions count UTF-16 code units; a multi-line control keeps line breaks
// as "\r\n" and the caret steps over such a pair as one character. Lines are
// not wrapped; the view scrolls to keep the caret in sight. A paint measures
// and draws only what is in sight, so its cost does not grow with the text. Texts longer
// than kMaximumLength are refused (msg::SetText answers 0, typing and
// pasting that would exceed it do nothing).
//
// The control keeps its state in the window's user data.
#pragma once

#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class EditControl {
  public:
    static constexpr TextView kClassName = u"EDIT";
    static constexpr size_t kMaximumLength = 1 << 20;
    static LResult Procedure(WindowHandle window, uint32_t message, WParam wParam, LParam lParam);

    EditControl(WindowHandle window, bool multiLine);

    const Text& text() const { return text_; }
    size_t SelectionStart() const { return anchor_ < caret_ ? anchor_ : caret_; }
    size_t SelectionEnd() const { return anchor_ < caret_ ? caret_ : anchor_; }
    size_t Caret() const { return caret_; }

  private:
    LResult Handle(uint32_t message, WParam wParam, LParam lParam);
    bool ReplaceSelection(TextView replacement);
    void SetSelection(intptr_t start, intptr_t end);
    void Typed(char16_t character);
    void KeyDown(uint32_t virtualKey);
    bool CopySelection();
    void Paste();
    size_t StepBack(size_t position) const;
    size_t StepForward(size_t position) const;
    size_t LineStart(size_t position) const;
    size_t LineEnd(size_t position) const;
    void MoveVertically(int direction);
    void Changed();
    // Mends what is kept of the text's layout after `removed` characters at
    // `start` were replaced by `inserted`; the text is already changed.
    void Edited(size_t start, size_t removed, TextView inserted, bool breakAround);
    // The x of a position from the start of its line.
    int32_t MeasureTo(const std::shared_ptr<const Font>& font, size_t lineStart, size_t position);
    void Paint();

    WindowHandle window_;
    bool multiLine_;
    bool focused_ = false;
    Text text_;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    // The view: first line shown and horizontal scroll in pixels.
    size_t firstLine_ = 0;
    int32_t scrollX_ = 0;

    // The lines as (start, end) positions, breaks left out; kept between
    // paints and mended by edits, so that a paint does not split the text.
    std::vector<std::pair<size_t, size_t>> lines_;
    bool linesValid_ = false;
    // The last position measured and its x from the start of its line, kept
    // while the text before it in that line stays: the next caret position
    // is measured from there rather than from the line's start.
    struct Measured {
        std::shared_ptr<const Font> font;
        size_t lineStart = 0;
        size_t position = 0;
        int32_t x = 0;
    };
    Measured measured_;
};

} // namespace platform
