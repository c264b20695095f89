// The panel's menu, which the other mouse button opens: four choices over
// the whole panel, two rows of two, drawn by the device's own renderer so
// that every backend shows it as it shows the panel. A tap on a choice
// picks it; the other button again closes the menu.
#pragma once

#include "desktop/Backend.h"
#include "platform/Bitmap.h"
#include "platform/Forward.h"
#include "platform/Geometry.h"

#include <string_view>

namespace desktop {

enum class MenuChoice { None, Settings, OtherEdge, Hide, Quit };

class PanelMenu {
  public:
    // A menu the size of the panel's picture.
    PanelMenu(int32_t width, int32_t height);

    // The menu's picture with its fonts from `fonts`; the choice that moves
    // the panel names the edge it is not at.
    const platform::Bitmap& Draw(platform::FontCatalog& fonts, Edge edge);
    // The choice under a point of the panel's picture.
    MenuChoice ChoiceAt(platform::Point point) const;
    // What a choice says.
    static std::string_view Label(MenuChoice choice, Edge edge);

  private:
    platform::Rect CellOf(int index) const;
    platform::Bitmap picture_;
};

} // namespace desktop
