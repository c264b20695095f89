// The full-screen keyboard's multi-line view of the line editor's text,
// opened over the key map's page rectangle. It wraps the text into lines
// (after blanks and line-break marks; a piece wider than a line is broken
// by characters), draws a scroll bar from the skin's thumb picture when the
// lines do not fit, and lets the pen and the keys move the caret, select
// and delete. Every change is handed back to the editor, which keeps the
// one text.
//
// Like the editor, the view draws its text turned by r quarter turns. It
// lays itself out in an unturned frame (u along the lines from their start
// edge, v across them from the first line) and maps that frame onto the
// window by the rotation; the scroll strip lies after the lines' end (right,
// top, left or bottom for r = 0..3). The thumb picture is drawn for an
// unturned page and is turned with the text.
#pragma once

#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "skin/SkinImage.h"
#include "tarn/KeyMap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tarn {

class LineEditor;

// The editor takes the view's caret and selection: without a selection
// the caret, and when it stands at the last character or beyond, the
// editor scrolls to show the 16 characters before it; with one, the
// selection with the first visible character at its start.
void HandBack(LineEditor& editor, int32_t caret, int32_t start, int32_t end);

class PageView : public platform::Window {
  public:
    static constexpr uint32_t kUpFirstTimer = 7282;
    static constexpr uint32_t kDownFirstTimer = 7283;
    static constexpr uint32_t kUpRepeatTimer = 7284;
    static constexpr uint32_t kDownRepeatTimer = 7285;
    static constexpr uint32_t kDragUpTimer = 7286;
    static constexpr uint32_t kDragDownTimer = 7287;

    struct Setup {
        int32_t scale = 1;
        platform::Text thumbPicturePath;
        platform::Text fontFace = u"Tahoma";
    };

    // Creates the bordered child "NVN_TARN_PREVIEW_EDIT" over the rectangle
    // with the editor's text, caret and selection, and gives it the focus.
    bool Open(const Setup& setup, LineEditor& editor, const KeyRect& rect, platform::WindowHandle parent,
              int32_t rotation);

    int32_t Caret() const { return caret_; }
    int32_t SelectionStart() const { return std::min(anchor_, caret_); }
    int32_t SelectionEnd() const { return std::max(anchor_, caret_); }
    int32_t FirstLine() const { return firstLine_; }
    int32_t LinesPerPage() const { return linesPerPage_; }
    const std::vector<int32_t>& LineLengths() const { return lineLengths_; }
    bool ScrollBarShown() const { return scrollBarShown_; }
    int32_t Rotation() const { return rotation_; }

  protected:
    bool OnCreate() override;
    void OnDestroy() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext&) override { return true; }
    void OnPenDown(platform::Point point) override;
    void OnPenMove(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnTimer(uint32_t id) override;
    void OnChar(char16_t character) override;
    void OnKeyDown(uint32_t virtualKey) override;
    void OnSetFocus() override;
    void OnKillFocus() override;

  private:
    enum class Part { None, Text, Up, Down, Thumb, Track };
    struct Frame {
        int32_t u0, v0, u1, v1;
    };

    const platform::Text& text() const;
    void Wrap();
    void LayOutScrollBar();
    int32_t LineOf(int32_t position) const;
    int32_t LineStart(int32_t line) const;
    int32_t PositionAt(int32_t u, int32_t v) const;
    void ScrollBy(int32_t lines);
    void ScrollToCaret();
    void PlaceCaret();
    void Changed();
    void HandBackToEditor();
    // The editor's caret and selection, and the lines of its text as it now
    // stands.
    void TakeEditorSelection();
    void FollowEditor();
    // The unturned frame's size and the mapping onto the window.
    int32_t Along() const;
    int32_t Across() const;
    platform::Rect ToClient(const Frame& frame) const;
    platform::Point TextOriginToClient(int32_t u, int32_t v) const;
    void ToFrame(platform::Point point, int32_t& u, int32_t& v) const;
    Part PartAt(int32_t u, int32_t v) const;
    void DrawPart(platform::DrawingContext& context, int32_t row, bool pressed, const Frame& frame);

    Setup setup_;
    LineEditor* editor_ = nullptr;
    int32_t rotation_ = 0;
    std::shared_ptr<const platform::Font> font_;
    skin::SkinImage thumb_;
    int32_t caret_ = 0;
    int32_t anchor_ = 0;
    int32_t lineHeight_ = 1;
    int32_t linesPerPage_ = 1;
    int32_t firstLine_ = 0;
    std::vector<int32_t> lineLengths_;
    bool scrollBarShown_ = false;
    Frame textArea_{};
    Frame strip_{};
    Frame up_{};
    Frame down_{};
    Frame track_{};
    Frame thumbFrame_{};
    bool upPressed_ = false;
    bool downPressed_ = false;
    bool thumbPressed_ = false;
    bool selecting_ = false;
    bool ownsCaret_ = false;
    bool caretShown_ = false;
    int32_t thumbGrab_ = 0;
};

} // namespace tarn
