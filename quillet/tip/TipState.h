// The tip panel's texts kept while its windows do not exist: part of the
// module-wide panel state. The tip panel owns what goes here.
#pragma once

namespace quillet {

struct TipState {};

} // namespace quillet
