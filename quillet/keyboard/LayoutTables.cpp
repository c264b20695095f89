/*
 * Builds the tables at first use; a reset assigns new ones in place, so key spans taken earlier
 * become invalid.
 */
#include "quillet/keyboard/LayoutTables.h"

namespace quillet {

LayoutTables& Layouts() {
    static LayoutTables tables;
    return tables;
}

void ResetLayoutTables() {
    Layouts() = LayoutTables{};
}

} // namespace quillet
