// A one-line editor split into fields, the rows of the date and span panels:
// numbers (editable) with separators and unit letters between them. A tap
// selects a field; the panel types digits into it by calls, so the control
// never takes the keyboard focus. A tap on a separator or letter selects the
// number on its left (the weekday and its dash select the field after them).
//
// Every tap, hit or not, tells the parent with kTappedMessage (the control's
// window handle as the first parameter), so that the panel can make this
// row its active one. Only the active control shows its selection.
//
// Fields before the first shown one are hidden; when that changes, the
// hidden fields' room is shared out among the shown numbers and their
// capacities follow from their new widths, never above kMostDigits; back at
// the first field they are the designed ones again. A number wider than its
// field is drawn in a smaller font, never cut.
#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Messages.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quillet {

class DateTimeCtrl : public platform::Window {
  public:
    DateTimeCtrl(const DateTimeCtrl&) = delete;
    DateTimeCtrl& operator=(const DateTimeCtrl&) = delete;
    static constexpr uint32_t kTappedMessage = platform::msg::User + 1;
    static constexpr int32_t kNoField = -1;
    // Alignment of the texts inside their fields.
    static constexpr int32_t kCentred = 1;
    static constexpr int32_t kRightAligned = 2;
    // Every number of 18 digits fits in 64 bits, so a field takes no more.
    static constexpr int32_t kMostDigits = 18;

    DateTimeCtrl();
    ~DateTimeCtrl() override;

    // A visible child named "DateTimeCtrl".
    bool CreateControl(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id);

    void SetBorderColor(platform::Color color) { borderColor_ = color; }
    void SetBorderWidth(int32_t width) { borderWidth_ = width; }
    void SetInactiveBackground(platform::Color color) { inactiveBackground_ = color; }
    void SetActiveBackground(platform::Color color) { activeBackground_ = color; }
    void SetTextColor(platform::Color color) { textColor_ = color; }
    void SetSelectedTextColor(platform::Color color) { selectedTextColor_ = color; }
    void SetSelectedBackground(platform::Color color) { selectedBackground_ = color; }
    // Makes the font: the height is the cell height in pixels.
    void SetFont(platform::TextView face, int32_t height);
    // The base widths; the number of widths is the number of fields. Lays
    // the fields out from the first shown one.
    void SetWidths(std::span<const int32_t> widths);
    void SetEditable(std::span<const uint8_t> editable);
    // Most digits a field takes, -1 for a field without digits.
    void SetCapacities(std::span<const int32_t> capacities);
    void SetAlignment(int32_t alignment) { alignment_ = alignment; }
    void SetPadOnLeave(bool on) { padOnLeave_ = on; }
    void SetFirstFieldStep(int32_t step) { firstFieldStep_ = step; }
    // Sets the field's text without redrawing; an index out of range does nothing.
    void SetFieldText(int32_t index, platform::TextView text);

    // A row's fields and how they behave, as a date or span row gives them.
    struct RowDesign {
        // In design pixels; the last field is `lastWidthLess` pixels
        // narrower at every factor.
        std::span<const int32_t> widths;
        std::span<const uint8_t> editable;
        std::span<const int32_t> capacities;
        std::span<const char16_t* const> texts;
        int32_t alignment = kCentred;
        bool padOnLeave = false;
        int32_t firstFieldStep = 0;
        int32_t lastWidthLess = 0;
    };
    // The row's border (1 pixel at the design), its 13-pixel font and its
    // fields at the factor, the selection reset: what a row sets up before
    // its window is made.
    void SetDesign(const RowDesign& design, double factor, platform::Color border);
    const platform::Text& FieldText(int32_t index) const;

    // Shows or hides the highlight and selection; the next digit starts the
    // current field anew.
    void Activate(bool active);
    // Empties the current field's text.
    virtual void ClearCurrentField();
    // Moves the first shown field on by the first-field step (back to 0 at
    // the end), raises the current field to it and lays the fields out again.
    void AdvanceFirstField();
    // What a pen down or double tap at the client point does.
    void Tap(platform::Point point);

    int32_t fieldCount() const { return static_cast<int32_t>(texts_.size()); }
    int32_t currentField() const { return current_; }
    int32_t previousField() const { return previous_; }
    bool fresh() const { return fresh_; }
    bool active() const { return active_; }
    int32_t firstShownField() const { return firstShown_; }
    bool IsEditable(int32_t index) const;
    int32_t Capacity(int32_t index) const;
    int32_t Width(int32_t index) const;
    platform::Rect FieldRect(int32_t index) const;
    int32_t borderWidth() const { return borderWidth_; }
    const std::shared_ptr<const platform::Font>& font() const { return font_; }
    // The font the field's text is drawn in: the control's, or a smaller
    // one of the same face where the text is wider than the field.
    std::shared_ptr<const platform::Font> FieldFont(int32_t index) const;

    // The whole control into a context the size of its client area.
    void DrawControl(platform::DrawingContext& context) const;

  protected:
    // The current field is left: another one was tapped, or the control was
    // activated or deactivated.
    virtual void OnFieldLeft(int32_t /*field*/) {}
    bool IsField(int32_t index) const { return index >= 0 && index < fieldCount(); }
    bool IsCurrentEditable() const { return IsEditable(current_); }
    void SetFresh(bool fresh) { fresh_ = fresh; }
    // Back to the state of a new control: no field selected, inactive,
    // first field shown.
    void ResetSelection();
    void RedrawField(int32_t index);
    void RedrawAll();

    bool OnCreate() override;
    void OnDestroy() override;
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext&) override { return true; }
    void OnPenDown(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;

  private:
    void LayOut();
    std::shared_ptr<const platform::Font> FittingFont(const platform::Text& text, int32_t width) const;

    bool fresh_ = true;
    int32_t current_ = kNoField;
    int32_t previous_ = kNoField;
    bool active_ = false;
    platform::Color inactiveBackground_;
    platform::Color activeBackground_;
    platform::Color textColor_;
    platform::Color selectedTextColor_;
    platform::Color selectedBackground_;
    platform::Color borderColor_ = 0;
    int32_t borderWidth_ = 1;
    platform::Text fontFace_ = u"Tahoma";
    int32_t fontHeight_ = 13;
    int32_t firstShown_ = 0;
    std::shared_ptr<const platform::Font> font_;
    std::vector<platform::Text> texts_;
    std::vector<uint8_t> editable_;
    std::vector<int32_t> baseWidths_;
    std::vector<int32_t> widths_;
    std::vector<int32_t> capacities_;
    std::vector<int32_t> baseCapacities_;
    std::vector<platform::Rect> rects_;
    bool padOnLeave_ = false;
    int32_t alignment_ = kCentred;
    int32_t firstFieldStep_ = 0;
};

// What "%d" makes of a field's text: optional blanks and sign, then digits.
// Saturates at the int64 limits; nullopt when no digit follows.
std::optional<int64_t> ReadFieldNumber(platform::TextView text);

} // namespace quillet
