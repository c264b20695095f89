#include "quillet/tip/TipPanel.h"

#include "quillet/host/ModuleState.h"
#include "quillet/tip/TipLayout.h"

namespace quillet {

void TipPanel::OnPenUp(platform::Point point) {
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    KeyPanel::OnPenUp(point);
    const tip_layout::Key& key = tip_layout::Keys()[static_cast<size_t>(index)];
    if (key.action == tip_layout::Action::Switch && host_ != nullptr) {
        // Switching may destroy this window: nothing of it is touched after.
        host_->SetMode(key.mode);
    }
}

} // namespace quillet
