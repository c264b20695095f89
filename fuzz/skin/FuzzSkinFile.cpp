// Skin description files: every lookup over arbitrary bytes.
#include "skin/SkinFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Runs two fixed-name lookups and the colour parser over the same raw input and drops their
// results, so only a crash or sanitizer report fails.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    skin::SkinFile file(std::string(reinterpret_cast<const char*>(data), size));
    file.FindPicture(u"Arrows");
    file.FindColour(u"KB_Text_color");
    skin::SkinFile::ParseColourValue(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
