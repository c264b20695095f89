// Autotext: an abbreviation that the user has just typed on the alphabet
// keyboard is replaced by its expansion when a word-ending character
// follows. The list is the file InstallFolder + "\autotext.aut" (the folder
// as stored, a trailing backslash kept): UTF-16 text, least significant
// byte first, one entry a line of at most 254 characters (a longer line
// goes on as the next one): the abbreviation, U+0006 and the expansion,
// whose trailing blanks and line ends do not count and whose control
// characters are left out. Lines without U+0006 or without an abbreviation
// are ignored. The file is read anew at every trigger; the first entry
// that matches the end of RecentText, without regard to case, wins.
#pragma once

#include "platform/Text.h"

#include <optional>
#include <string_view>

namespace quillet {

class KeySender;

struct AutotextEntry {
    platform::Text abbreviation;
    platform::Text expansion;
};

// The characters of one line counted as the device's line reader counts
// them, a line feed included.
constexpr size_t kMaxAutotextLine = 254;

// The first entry of the file's bytes whose abbreviation ends `recentText`.
std::optional<AutotextEntry> FindAutotext(std::string_view fileBytes, platform::TextView recentText);

// InstallFolder + "\autotext.aut".
platform::Text AutotextPath();

// Runs when the sender's autotext flag is 1 and AutotextOn is set: on a
// match with a non-empty expansion, one Backspace pair per character of the
// abbreviation, then the expansion (with a space when AutotextSpace is set)
// as text. A missing file does nothing.
void ExpandAutotext(KeySender& sender);

} // namespace quillet
