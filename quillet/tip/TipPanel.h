// The tip calculator: the function host's mode 5.
#pragma once

#include "platform/Color.h"
#include "quillet/host/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"

namespace quillet {

class TipPanel : public KeyPanel {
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
