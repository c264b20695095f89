// The keyboard's autotext list, "autotext.aut" in the installation folder:
// UTF-16 text, least significant byte first, one entry a line of at most
// 254 characters (a longer line goes on as the next one): the abbreviation,
// U+0006 and the expansion, whose trailing blanks and line ends do not
// count and whose control characters are left out. Lines without U+0006 or
// without an abbreviation are no entries. The reading and the writing of
// the list, side by side.
#pragma once

#include "platform/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace skin {

struct AutotextEntry {
    platform::Text abbreviation;
    platform::Text expansion;

    friend bool operator==(const AutotextEntry&, const AutotextEntry&) = default;
};

// The characters of one line counted as the device's line reader counts
// them, a line feed included.
constexpr size_t kMaxAutotextLine = 254;
// Larger autotext files are refused as damaged.
constexpr uint64_t kMaxAutotextFile = uint64_t{4} << 20;

// The file's entries, in its order.
std::vector<AutotextEntry> ReadAutotext(std::string_view fileBytes);

// Whether an entry can be written so that it reads back as itself: an
// abbreviation without U+0006, control characters or trailing blanks, an
// expansion without control characters or trailing blanks, and the line
// within kMaxAutotextLine. False with `error` saying why.
bool CanWriteAutotext(const AutotextEntry& entry, std::string& error);
// The file's bytes for entries that CanWriteAutotext takes, one a line
// ending in a carriage return and a line feed.
std::string WriteAutotext(const std::vector<AutotextEntry>& entries);

// InstallFolder (as stored) + "\autotext.aut".
platform::Text AutotextPath();

} // namespace skin
