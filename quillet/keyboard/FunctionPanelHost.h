// What a function panel (calculator, tip, date, span) asks of the function
// host that holds it. The host hands itself to each panel before creating
// the panel's window (SetHost), so a panel never looks its host up.
//
// SetMode(1..7) switches panels or starts the full-screen keyboard; modes 3
// and 4 destroy the host's window and with it the asking panel's window, so
// a panel touches nothing of its window after asking for them.
#pragma once

#include "platform/Text.h"
#include "quillet/keyboard/KeyPair.h"

#include <cstdint>

namespace quillet {

// The panels the soft input panel shows. 1 starts the full-screen keyboard
// (the panel shown does not change); 3 and 4 are the SIP window's, the
// others the function host's.
namespace panel_mode {
constexpr int32_t FullScreenKeyboard = 1;
constexpr int32_t Calculator = 2;
constexpr int32_t Alphabet = 3;
constexpr int32_t Numpad = 4;
constexpr int32_t Tip = 5;
constexpr int32_t Date = 6;
constexpr int32_t Span = 7;
} // namespace panel_mode

// Its stroke keys are the key pairs of 0x20, 0x0D and 0x08.
class FunctionPanelHost : public StrokeKeys {
  public:
    virtual void SetMode(int32_t mode) = 0;
    // The whole text through SendString.
    virtual void SendText(platform::TextView text) = 0;

  protected:
    ~FunctionPanelHost() = default;
};

} // namespace quillet
