// The tip panel's owner-drawn field: a main text, which the panel types
// into, in a band at the top, and a second line under it (used by the
// result display). The field does not edit by itself; the panel writes its
// texts. A tap tells the parent window (message 2525, the field's window
// as the first parameter and the pen point as the second), which makes the
// field the active input and shows that with SetFocused.
//
// With a positive margin the field is framed twice: in the border colour,
// and one pixel inside in the border colour lightened by 30 in each of red,
// green and blue (wrapping within 0..255). The text area is inset by the
// margin and starts four margins in from the left. Painting covers the
// whole client area through one off-screen bitmap, so erasing is skipped.
#pragma once

#include "platform/Color.h"
#include "platform/Geometry.h"
#include "platform/Text.h"
#include "platform/Window.h"

#include <cstdint>

namespace quillet {

class CalcEdit : public platform::Window {
  public:
    CalcEdit(const CalcEdit&) = delete;
    CalcEdit& operator=(const CalcEdit&) = delete;
    static constexpr uint32_t kTapMessage = 2525;
    // Single line, vertically centred, right-aligned; and left-aligned.
    static constexpr uint32_t kMainFormat = 38;
    static constexpr uint32_t kSecondFormat = 36;

    CalcEdit();
    ~CalcEdit() override;

    // A visible child with the window name "NorvaneCalEdit".
    bool Create(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id);

    void SetTexts(platform::TextView secondLine, platform::TextView mainText);
    const platform::Text& secondLine() const { return secondLine_; }
    const platform::Text& mainText() const { return mainText_; }
    void SetFont(platform::TextView face, int32_t secondHeight, int32_t mainHeight);
    void SetColours(platform::Color normal, platform::Color focused, platform::Color border,
                    platform::Color secondColour, platform::Color mainColour);
    // Taken only when not negative.
    void SetMargin(int32_t margin);
    void SetBandHeight(int32_t height) { bandHeight_ = height; }
    void SetFocused(int32_t focused);
    void SetMainFormat(uint32_t format);
    void SetSecondFormat(uint32_t format);

    int32_t focused() const { return focused_; }
    int32_t margin() const { return margin_; }
    int32_t bandHeight() const { return bandHeight_; }
    uint32_t mainFormat() const { return mainFormat_; }

    // The inner frame's colour for a border colour.
    static platform::Color Lightened(platform::Color color);

  protected:
    void OnPaint(platform::DrawingContext& context) override;
    bool OnEraseBackground(platform::DrawingContext& context) override { return true; }
    void OnPenDown(platform::Point point) override;
    void OnChar(char16_t character) override;

  private:
    void Draw(platform::DrawingContext& context);
    void InvalidateArea(const platform::Rect& area);

    platform::Text secondLine_;
    platform::Text mainText_;
    int32_t bandHeight_ = 0;
    platform::Color normalBackground_ = platform::Rgb(255, 255, 255);
    platform::Color focusedBackground_ = platform::Rgb(255, 255, 255);
    int32_t margin_;
    platform::Color border_ = platform::Rgb(0, 0, 0);
    platform::Color secondColour_ = platform::Rgb(0, 0, 0);
    platform::Color mainColour_ = platform::Rgb(0, 0, 0);
    platform::Text fontFace_;
    int32_t secondFontHeight_ = 0;
    int32_t mainFontHeight_ = 0;
    int32_t focused_ = 0;
    uint32_t mainFormat_ = kMainFormat;
    uint32_t secondFormat_ = kSecondFormat;
};

} // namespace quillet
