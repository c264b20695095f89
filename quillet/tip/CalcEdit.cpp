#include "quillet/tip/CalcEdit.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/KeyboardContext.h"

namespace quillet {

using platform::Color;
using platform::DrawingContext;
using platform::Rect;
using platform::TextView;

namespace {

constexpr char16_t kClassName[] = u"CalcEdit";

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

std::shared_ptr<const platform::Font> FieldFont(TextView face, int32_t height) {
    platform::FontSpec spec;
    spec.face = platform::Text(face);
    spec.height = height;
    spec.weight = 400;
    spec.quality = platform::font_quality::ClearType;
    return platform::Device::Current().fonts().Create(spec);
}

// The field's font, made smaller (down to three fifths of its height) when
// the text would not fit the width: the platform's stand-in for the skins'
// narrow face is wider, and a total cut at the field's edge would be wrong.
std::shared_ptr<const platform::Font> FittingFont(DrawingContext& context, TextView face, int32_t height,
                                                  TextView text, int32_t width) {
    // Height 24 gives a floor of 14. Sizes 24 down to 15 are measured and the first that fits is
    // kept; if none does, 14 is returned unmeasured, so a very long text can still be cut.
    const int32_t smallest = std::max(1, height * 3 / 5);
    std::shared_ptr<const platform::Font> font = FieldFont(face, height);
    for (int32_t size = height; size > smallest; --size) {
        context.SelectFont(font);
        if (context.GetTextExtent(text).cx <= width) {
            break;
        }
        font = FieldFont(face, size - 1);
    }
    return font;
}

// The cast keeps the low eight bits, so 240 becomes 14 and not 255.
uint8_t Lighter(uint8_t component) {
    return static_cast<uint8_t>(component + 30);
}

} // namespace

CalcEdit::CalcEdit() : margin_(ScaledLine()) {}

CalcEdit::~CalcEdit() = default;

bool CalcEdit::Create(const Rect& rect, platform::WindowHandle parent, uint32_t id) {
    platform::WindowManager& windows = Windows();
    // The window class is shared by the fields, so only the first one created has to register it.
    if (!windows.IsClassRegistered(kClassName)) {
        windows.RegisterClass(kClassName, &platform::DefaultWindowProc, platform::Rgb(255, 255, 255),
                              platform::class_style::HorizontalRedraw |
                                  platform::class_style::VerticalRedraw);
    }
    return Window::Create(u"NorvaneCalEdit", platform::style::Child | platform::style::Visible, rect, parent,
                          id, 0, kClassName);
}

void CalcEdit::SetTexts(TextView secondLine, TextView mainText) {
    secondLine_ = platform::Text(secondLine);
    mainText_ = platform::Text(mainText);
    Invalidate(false);
}

// Stores without asking for a repaint, as SetColours does; the values take effect the next time
// the field is painted.
void CalcEdit::SetFont(TextView face, int32_t secondHeight, int32_t mainHeight) {
    fontFace_ = platform::Text(face);
    secondFontHeight_ = secondHeight;
    mainFontHeight_ = mainHeight;
}

void CalcEdit::SetColours(Color normal, Color focused, Color border, Color secondColour, Color mainColour) {
    normalBackground_ = normal;
    focusedBackground_ = focused;
    border_ = border;
    secondColour_ = secondColour;
    mainColour_ = mainColour;
}

void CalcEdit::SetMargin(int32_t margin) {
    // Zero is a valid margin and removes both the inset and the frames; a negative value leaves
    // the old margin in place.
    if (margin >= 0) {
        margin_ = margin;
    }
}

void CalcEdit::SetFocused(int32_t focused) {
    focused_ = focused;
    Invalidate(false);
}

void CalcEdit::SetMainFormat(uint32_t format) {
    mainFormat_ = format;
    const Rect client = ClientRect();
    InvalidateArea({client.left, margin_, client.right, margin_ + bandHeight_});
}

void CalcEdit::SetSecondFormat(uint32_t format) {
    secondFormat_ = format;
    const Rect inside = ClientRect().Inflate(-margin_, -margin_);
    // The top is held at the inner bottom edge, so a band taller than the field gives an empty
    // area and not an inverted one.
    InvalidateArea(
        {inside.left, std::min(inside.top + bandHeight_, inside.bottom), inside.right, inside.bottom});
}

void CalcEdit::InvalidateArea(const Rect& area) {
    // The format setters may run before Create, when there is no window to invalidate; the stored
    // format is then used by the first paint.
    if (Exists()) {
        Windows().Invalidate(Handle(), area, false);
    }
}

Color CalcEdit::Lightened(Color color) {
    return platform::Rgb(Lighter(platform::RedOf(color)), Lighter(platform::GreenOf(color)),
                         Lighter(platform::BlueOf(color)));
}

void CalcEdit::OnPaint(DrawingContext& context) {
    const Rect client = ClientRect();
    // The bitmap is at least 1 x 1 even for an empty client area, while the copy below uses the
    // real size.
    platform::Bitmap buffer(std::max(client.Width(), 1), std::max(client.Height(), 1));
    DrawingContext memory(buffer);
    Draw(memory);
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
}

void CalcEdit::Draw(DrawingContext& context) {
    const Rect client = ClientRect();
    Rect area = client.Inflate(-margin_, -margin_);
    context.FillRect(area, focused_ != 0 ? focusedBackground_ : normalBackground_);
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    area.left += 4 * margin_;

    const Rect band{area.left, area.top, area.right - 2 * margin_, area.top + bandHeight_};
    if (bandHeight_ > 0 && !mainText_.empty()) {
        context.SelectFont(FittingFont(context, fontFace_, mainFontHeight_, mainText_, band.Width()));
        context.SetTextColor(mainColour_);
        context.DrawText(mainText_, band, mainFormat_);
    }
    if (!secondLine_.empty() && bandHeight_ < client.Height() - 2 * margin_) {
        const Rect second{band.left, band.bottom - ScaledLine(), band.right, client.bottom - margin_};
        context.SelectFont(FittingFont(context, fontFace_, secondFontHeight_, secondLine_, second.Width()));
        context.SetTextColor(secondColour_);
        context.DrawText(secondLine_, second, secondFormat_);
    }
    if (margin_ > 0) {
        context.FrameRect(client, border_);
        context.FrameRect(client.Inflate(-1, -1), Lightened(border_));
    }
}

void CalcEdit::OnPenDown(platform::Point point) {
    const platform::LParam position = platform::MakeLParam(point.x, point.y);
    const platform::WindowHandle parent = Windows().GetParent(Handle());
    if (parent != platform::kNoWindow) {
        Windows().Send(parent, kTapMessage, static_cast<platform::WParam>(Handle()), position);
    }
    // The parent may close this window while it handles the tap, so the window is checked again
    // before default processing.
    if (Exists()) {
        DefaultProcedure(platform::msg::PenDown, 0, position);
    }
}

void CalcEdit::OnChar(char16_t character) {
    // Backspace empties the whole main text and does not just take off the last character. Other
    // characters are appended without the length and decimal point limits that TipPanel::Type
    // applies.
    if (character == 0x08) {
        mainText_.clear();
    } else {
        mainText_.push_back(character);
    }
    Invalidate(false);
}

} // namespace quillet
