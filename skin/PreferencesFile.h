// The binary archive of the Preferences record, byte for byte as the
// settings program writes it: the fields one after the other in a fixed
// order, no header, version or checksum. An int32 is 4 bytes, least
// significant first. A text is 0xFF, the 16-bit marker 0xFFFE for wide
// text, its length in characters (one byte below 255, else 0xFF and 16
// bits below 0xFFFE, else 0xFF, 0xFFFF and 32 bits) and the characters in
// UTF-16LE; single-byte texts (without the marker) are read too.
//
// Every length is checked against the bytes that remain, so a damaged file
// is reported as malformed and never causes a large allocation.
#pragma once

#include "platform/Text.h"
#include "skin/Preferences.h"

#include <optional>
#include <string>
#include <string_view>

namespace skin {

class PreferencesFile {
  public:
    enum class ReadResult { Loaded, Missing, Malformed, Unreadable };

    static std::string Encode(const Preferences& preferences);
    // The record the bytes hold; nullopt when they end early or are
    // malformed. Bytes after the last field are ignored.
    static std::optional<Preferences> Decode(std::string_view bytes);

    // Reads a device file into the record; the record changes only when
    // the result is Loaded. Missing: the file does not exist; Unreadable:
    // it exists but cannot be read.
    static ReadResult Read(platform::TextView path, Preferences& preferences);
    // Writes the device file through a temporary file and a rename.
    static bool Write(platform::TextView path, const Preferences& preferences);
};

} // namespace skin
