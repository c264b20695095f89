// Feeds arbitrary text to the skin description parser; an include reads the
// same text again, so nesting is exercised too.
#include "SkinDescription.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    skingen::ParseSkinDescription(text, [&](const std::string&) { return std::optional<std::string>(text); });
    return 0;
}
