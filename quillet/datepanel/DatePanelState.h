// The date and span panels' values kept while their windows do not exist:
// part of the module-wide panel state. The date panels own what goes here.
#pragma once

namespace quillet {

struct DatePanelState {};

struct SpanPanelState {};

} // namespace quillet
