// The key tables of the library's two keyboard panels in one place: the
// module-wide state of the layouts (the keys' rectangles, doubled once on a
// high-resolution screen, with the doubling flag, and the keys' flags and
// glyphs). A fresh library state is a freshly assigned LayoutTables.
#pragma once

#include "quillet/keyboard/AlphabetLayout.h"
#include "quillet/keyboard/NumpadLayout.h"

namespace quillet {

struct LayoutTables {
    KeyTable alphabet = alphabet_layout::DesignTable();
    KeyTable numpad = numpad_layout::DesignTable();
};

LayoutTables& Layouts();
// Every table as designed and not doubled.
void ResetLayoutTables();

} // namespace quillet
