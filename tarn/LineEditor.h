// The full-screen keyboard's one-line text field: the window that shows
// the program's whole text (LineText, which holds it and the rules of
// typing) on one line. The marks of line breaks and tabs are shown as they
// are.
//
// The field draws its text turned by r quarter turns (r = 0..3, the font's
// escapement r * 90 degrees) so that it reads along the keyboard picture;
// every position along the text is measured from the field's start edge
// (left, bottom, right or top for r = 0, 1, 2, 3). Typing capitalises
// sentence starts, offers the rest of a word from the word store as a
// selection and expands autotext abbreviations; the arrows move the way
// they point on the screen. Copy and Paste use the field's own ClipText,
// never the system clipboard.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Text.h"
#include "platform/Window.h"
#include "skin/Preferences.h"
#include "tarn/KeyMap.h"
#include "tarn/LineText.h"
#include "tarn/WordStore.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace tarn {

class LineEditor : public platform::Window {
  public:
    static constexpr uint32_t kDragTimer = 10001;
    static constexpr uint32_t kDragPeriod = 200;
    static constexpr platform::Color kSelectionColour = 0x009C0000; // red 0, green 0, blue 156

    using Options = LineText::Options;
    static Options OptionsFrom(const skin::Preferences& preferences);

    LineEditor() = default;

    void SetOptions(const Options& options) { model_.SetOptions(options); }
    // Stored for the next creation.
    void SetFont(platform::TextView face, int32_t size);
    // Creates the bordered child window "NVN_TARN_EDIT" over the pixels of
    // the rectangle (right and bottom inside it, as in the map), makes the
    // font and caret, takes the focus, and loads the word store from
    // wordListPath when completion is on.
    bool Create(const KeyRect& rect, platform::WindowHandle parent, int32_t rotation,
                platform::TextView wordListPath);
    // A new font of the current rotation; the caret is made again.
    void RecreateFont(platform::TextView face, int32_t size);
    // The text rotation; the program recreates the font after changing it.
    void SetRotation(int32_t rotation);
    bool MoveToRect(const KeyRect& rect);

    // The keyboard's characters and keys (also reached by window messages).
    void Type(char16_t character);
    void KeyDown(uint32_t virtualKey);
    void Copy();
    void Paste();
    // From the page view: the selection, and the caret at its start when
    // caretAtStart is set, else at its end.
    void SetSelection(int32_t start, int32_t end, bool caretAtStart);
    // Appends text as it stands (the selection taken at start).
    void AppendText(platform::TextView text);
    // Told after every change of the text (typing, Delete, Paste,
    // appending), so that a view of the same text can follow it.
    void SetTextWatcher(std::function<void()> watcher) { textWatcher_ = std::move(watcher); }
    // While open the field ignores the pen and shows no caret.
    void SetPageViewOpen(bool open);
    bool PageViewOpen() const { return pageViewOpen_; }
    void SetFirstVisible(int32_t first);

    const platform::Text& text() const { return model_.text(); }
    // Hides the caret while the program turns the field.
    void HideCaret();
    int32_t SelectionStart() const { return model_.SelectionStart(); }
    int32_t SelectionEnd() const { return model_.SelectionEnd(); }
    bool HasSelection() const { return model_.HasSelection(); }
    int32_t Caret() const { return model_.Caret(); }
    int32_t FirstVisible() const { return firstVisible_; }
    int32_t VisibleCount() const { return visibleCount_; }
    int32_t Rotation() const { return rotation_; }
    const platform::Text& ClipText() const { return model_.ClipText(); }
    const WordStore& words() const { return model_.words(); }
    WordStore& words() { return model_.words(); }
    const platform::Text& FontFace() const { return fontFace_; }
    int32_t FontSize() const { return fontSize_; }

    // Geometry, exposed for the page view and tests: where the caret of a
    // position stands and which position lies under a client point.
    platform::Point CaretPoint(int32_t position) const;
    int32_t PositionAtPoint(platform::Point point) const;
    // The usable length along the text.
    int32_t UsableLength() const;

  protected:
    bool OnCreate() override;
    void OnDestroy() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext& context) override { return true; }
    void OnPenDown(platform::Point point) override;
    void OnPenMove(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;
    void OnTimer(uint32_t id) override;
    void OnChar(char16_t character) override { Type(character); }
    void OnKeyDown(uint32_t virtualKey) override { KeyDown(virtualKey); }
    void OnSetFocus() override;
    void OnKillFocus() override;

  private:
    enum class Move { NextCharacter, PreviousCharacter, PageBack, PageForward };

    void MakeFont();
    void MakeCaret();
    void PlaceCaret();
    void Repaint();
    // The along-text extent of count characters from the first visible one.
    int32_t Extent(int32_t from, int32_t count) const;
    int32_t AverageCharWidth() const;
    int32_t LineHeight() const;
    // The scrolling rules of painting: the first visible character follows
    // the caret, and the visible count is measured.
    void UpdateView();
    platform::Point TextOrigin() const;

    void TextChanged();
    void DoMove(Move move);
    void DragStep();
    void SelectWordAroundCaret();

    LineText model_;
    std::shared_ptr<const platform::Font> font_;
    int32_t rotation_ = 0;
    int32_t firstVisible_ = 0;
    int32_t visibleCount_ = 0;
    int32_t dragAnchor_ = 0;
    platform::Point lastDragPoint_{-1, -1};
    bool pageViewOpen_ = false;
    bool dragging_ = false;
    platform::Point penDownPoint_{};
    platform::Text fontFace_ = u"Tahoma";
    int32_t fontSize_ = 20;
    platform::Text wordListPath_;
    std::function<void()> textWatcher_;
};

} // namespace tarn
