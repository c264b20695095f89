// Autotext: an abbreviation that the user has just typed on the alphabet
// keyboard is replaced by its expansion when a word-ending character
// follows. The list is the file skin::AutotextPath() (its format in
// skin/AutotextFile.h), read anew at every trigger; the first entry that
// matches the end of RecentText, without regard to case, wins.
#pragma once

#include "platform/Text.h"
#include "skin/AutotextFile.h"

#include <optional>
#include <string_view>

namespace quillet {

class KeySender;

using skin::AutotextEntry;

// The first entry of the file's bytes whose abbreviation ends `recentText`.
std::optional<AutotextEntry> FindAutotext(std::string_view fileBytes, platform::TextView recentText);

// Runs when the sender's autotext flag is 1 and AutotextOn is set: on a
// match with a non-empty expansion, one Backspace pair per character of the
// abbreviation, then the expansion (with a space when AutotextSpace is set)
// as text. A missing file does nothing.
void ExpandAutotext(KeySender& sender);

} // namespace quillet
