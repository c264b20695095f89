// The record the function host keeps its panels' values in while their
// windows do not exist. `Mode` names the panel the SIP window shows (1 to 7);
// `Recreating` is set only while a panel window is being created again by
// the SIP window or the host, and tells the panel to restore its values.
// The function panels keep their own saved values beside it, in records of
// their own that live as long as this one; the host hands each panel its
// record and this flag (SavedState), so no panel reaches the whole.
#pragma once

#include "quillet/calcpanel/CalcState.h"
#include "quillet/datepanel/DatePanelState.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/tip/TipState.h"

#include <cstdint>

namespace quillet {

struct PanelState {
    bool Recreating = false;
    int32_t Mode = panel_mode::Calculator;
    CalcState Calc;
    DatePanelState Date;
    SpanPanelState Span;
    TipState Tip;
};

} // namespace quillet
