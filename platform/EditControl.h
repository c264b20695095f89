// The standard edit control, window class "EDIT": a text with a caret and a
// selection, typed into with msg::Char and the arrow keys, exchanged with
// the clipboard by msg::Cut, msg::Copy and msg::Paste, and driven by the
// edit messages (EM_GETSEL, EM_SETSEL, EM_REPLACESEL) and the window text
// messages.
//
// Positions count UTF-16 code units; a multi-line control keeps line breaks
// as "\r\n" and the caret steps over such a pair as one character. Lines are
// not wrapped; the view scrolls to keep the caret in sight. Texts longer
// than kMaximumLength are refused (msg::SetText answers 0, typing and
// pasting that would exceed it do nothing).
//
// The control keeps its state in the window's user data.
#pragma once

#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <cstddef>
#include <cstdint>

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
};

} // namespace platform
