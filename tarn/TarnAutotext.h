// The full-screen keyboard's autotext list: the file "\autotext.txt" at the
// root of the file system, UTF-16 little-endian text, one entry a line of
// at most 255 characters (a longer line goes on as the next one), split at
// its first ":" into name and expansion. Lines without ":" give nothing.
// The file is read again at every lookup.
#pragma once

#include "platform/Text.h"

#include <optional>
#include <string_view>

namespace tarn {

constexpr platform::TextView kTarnAutotextPath = u"\\autotext.txt";
constexpr size_t kMaxAutotextLine = 255;

// The expansion of the first line whose name equals the abbreviation
// without regard to case, trimmed of white space at its end (it may be
// empty); nullopt when no line names it.
std::optional<platform::Text> FindTarnAutotext(std::string_view fileBytes, platform::TextView abbreviation);

// The same over the device file; nullopt when it cannot be read.
std::optional<platform::Text> LookUpTarnAutotext(platform::TextView abbreviation);

} // namespace tarn
