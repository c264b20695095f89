/*
 * Paints a grid of labelled cells, two by two, into one bitmap and maps a point of that bitmap
 * back to the choice drawn there. Drawing and hit testing take their cells from the same function
 * and their order from the same table, so what is seen and what is picked stay in step. The
 * panel's edge is not remembered: it comes with each draw, and the picture must be drawn again
 * before a changed edge shows in its label.
 */
#include "desktop/PanelMenu.h"

#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Text.h"

#include <array>

namespace desktop {

namespace {

// In reading order: the first row, then the second.
constexpr std::array<MenuChoice, 4> kChoices = {MenuChoice::Settings, MenuChoice::OtherEdge, MenuChoice::Hide,
                                                MenuChoice::Quit};

constexpr platform::Color kBackground = platform::Rgb(38, 42, 50);
constexpr platform::Color kCell = platform::Rgb(58, 64, 76);
constexpr platform::Color kText = platform::Rgb(240, 240, 240);

} // namespace

PanelMenu::PanelMenu(int32_t width, int32_t height) : picture_(width, height) {}

// Cells are numbered in reading order, so index 2 is column 0, row 1. The second column and row
// end at the picture's edge, not at twice the half, so an odd size loses no pixel: a width of 101
// gives 0 to 50 and 50 to 101.
platform::Rect PanelMenu::CellOf(int index) const {
    const int32_t width = picture_.Width() / 2;
    const int32_t height = picture_.Height() / 2;
    const int32_t left = (index % 2) * width;
    const int32_t top = (index / 2) * height;
    return {left, top, index % 2 == 0 ? width : picture_.Width(),
            index / 2 == 0 ? height : picture_.Height()};
}

std::string_view PanelMenu::Label(MenuChoice choice, Edge edge) {
    switch (choice) {
    case MenuChoice::Settings:
        return "Settings";
    case MenuChoice::OtherEdge:
        return edge == Edge::Bottom ? "Move to the top" : "Move to the bottom";
    case MenuChoice::Hide:
        return "Hide";
    case MenuChoice::Quit:
        return "Quit";
    case MenuChoice::None:
        break;
    }
    return "";
}

// The returned reference is to the menu's own bitmap, which the next call paints over.
const platform::Bitmap& PanelMenu::Draw(platform::FontCatalog& fonts, Edge edge) {
    platform::DrawingContext context(picture_);
    context.FillRect({0, 0, picture_.Width(), picture_.Height()}, kBackground);
    platform::FontSpec spec;
    spec.face = u"DejaVu Sans";
    spec.height = picture_.Height() * 3 / 16;
    context.SelectFont(fonts.Create(spec));
    context.SetTextColor(kText);
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    // A gap around each cell sets the choices apart.
    const int32_t gap = std::max(1, picture_.Height() / 40);
    for (size_t i = 0; i < kChoices.size(); ++i) {
        platform::Rect cell = CellOf(static_cast<int>(i));
        // Only the painted cell shrinks; ChoiceAt tests the full one, so a tap in a gap still
        // picks the cell around it.
        cell = {cell.left + gap, cell.top + gap, cell.right - gap, cell.bottom - gap};
        context.FillRect(cell, kCell);
        context.DrawText(platform::FromUtf8(Label(kChoices[i], edge)), cell,
                         platform::text_format::Center | platform::text_format::VerticalCenter |
                             platform::text_format::SingleLine | platform::text_format::NoPrefix);
    }
    return picture_;
}

MenuChoice PanelMenu::ChoiceAt(platform::Point point) const {
    for (size_t i = 0; i < kChoices.size(); ++i) {
        if (CellOf(static_cast<int>(i)).Contains(point)) {
            return kChoices[i];
        }
    }
    return MenuChoice::None;
}

} // namespace desktop
