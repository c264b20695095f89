// Skin set files: any bytes, on a normal and a high-resolution screen.
#include "tarn/SkinSet.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tarn::SkinSet set;
    set.Parse(bytes, u"\\Plinth\\Skins\\X\\", size % 2 == 0);
    tarn::SkinSet::ParseColour(platform::FromCodePage(bytes));
    return 0;
}
