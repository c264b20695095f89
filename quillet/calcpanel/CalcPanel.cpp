#include "quillet/calcpanel/CalcPanel.h"

#include "quillet/host/ModuleState.h"

#include <iterator>

namespace quillet {

namespace {

// The mode each key of the stand-in layout asks for.
constexpr int32_t kSwitchModes[] = {panel_mode::FullScreenKeyboard, panel_mode::Numpad, panel_mode::Alphabet,
                                    panel_mode::Tip};

} // namespace

void CalcPanel::OnPenUp(platform::Point point) {
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    KeyPanel::OnPenUp(point);
    if (host_ != nullptr && index < static_cast<int32_t>(std::size(kSwitchModes))) {
        // Switching may destroy this window: nothing of it is touched after.
        host_->SetMode(kSwitchModes[index]);
    }
}

} // namespace quillet
