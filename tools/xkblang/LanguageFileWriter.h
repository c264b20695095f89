// Writes a layout as a ".lang" language file of the alphabet keyboard: the
// keys with fixed roles as every shipped language has them, and on each
// layout key the layout's characters. Levels 1 and 2 are the normal and
// shifted characters of set 0, levels 3 and 4 those of set 1 (the "Alt"
// key's set) where the layout has either; a level the layout leaves empty,
// or holds a dead key on, types the US character of that key in set 0, and
// set 0's character in set 1. Every character outside printable ASCII is
// written as its four-digit code, so the file reads the same under any
// code page.
#pragma once

#include "LayoutKeys.h"

#include <string>
#include <string_view>

namespace xkblang {

// Whether the layout fits the panel: it puts something (a character or a
// dead key) on every letter key of the US layout (q to p, a to l, z to m),
// so its letters are on the panel's letter keys.
bool TypesOnPanel(const LayoutKeys& layout);

// The language key's label: `brief` when it is printable ASCII of at most
// five characters without blanks, else the first five characters of
// `layoutCode`.
std::string LanguageLabel(std::string_view brief, std::string_view layoutCode);

// The whole file, 64 lines each ended by a line feed. `us` gives the
// characters of the keys the layout leaves empty.
std::string WriteLanguageFile(const LayoutKeys& layout, const LayoutKeys& us, std::string_view label);

} // namespace xkblang
