// STAND-IN until the calculator panel lands: a key panel that shows its
// background and the calculator layout's switch keys, and asks the function
// host for the mode of a switch key when it is released. It takes the
// settings the host gives a calculator and keeps them, nothing more. The
// calculator panel replaces this file.
#pragma once

#include "quillet/host/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"

#include <cstdint>

namespace quillet {

class CalcPanel : public KeyPanel {
  public:
    void SetHost(FunctionPanelHost* host) { host_ = host; }
    void SetDisplayFormat(uint8_t format) { displayFormat_ = format; }
    void SetAngleUnit(uint8_t unit) { angleUnit_ = unit; }
    void SetRepeat(uint32_t firstDelay, uint32_t interval) {
        firstDelay_ = firstDelay;
        interval_ = interval;
    }
    void SetKeyCodes(const int32_t* codes) { keyCodes_ = codes; }

    uint8_t displayFormat() const { return displayFormat_; }
    uint8_t angleUnit() const { return angleUnit_; }
    uint32_t firstDelay() const { return firstDelay_; }
    uint32_t repeatInterval() const { return interval_; }
    const int32_t* keyCodes() const { return keyCodes_; }

  protected:
    void OnPenUp(platform::Point point) override;

  private:
    FunctionPanelHost* host_ = nullptr;
    uint8_t displayFormat_ = 0;
    uint8_t angleUnit_ = 0;
    uint32_t firstDelay_ = 150;
    uint32_t interval_ = 150;
    const int32_t* keyCodes_ = nullptr;
};

} // namespace quillet
