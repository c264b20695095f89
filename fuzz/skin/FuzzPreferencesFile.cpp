// The preferences archive: decoding arbitrary bytes; a record that decodes
// survives being written and read again.
#include "skin/PreferencesFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<skin::Preferences> decoded = skin::PreferencesFile::Decode(bytes);
    if (decoded && skin::PreferencesFile::Decode(skin::PreferencesFile::Encode(*decoded)) != decoded) {
        std::abort();
    }
    return 0;
}
