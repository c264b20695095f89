// STAND-IN until the date panel lands: a key panel that shows its
// background and the date layout's switch keys, and asks the function host
// for the mode of a switch key when it is released. The date panel
// replaces this file.
#pragma once

#include "platform/Color.h"
#include "quillet/host/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"

namespace quillet {

class DatePanel : public KeyPanel {
  public:
    void SetHost(FunctionPanelHost* host) { host_ = host; }
    void SetBorder(platform::Color color) { border_ = color; }
    platform::Color border() const { return border_; }

  protected:
    void OnPenUp(platform::Point point) override;

  private:
    FunctionPanelHost* host_ = nullptr;
    platform::Color border_ = 0;
};

} // namespace quillet
