// Autotext lists: any bytes, looked up with a fixed name and with the
// input's own first characters.
#include "tarn/TarnAutotext.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    tarn::FindTarnAutotext(bytes, u"btw");
    platform::Text name;
    for (size_t i = 0; i + 1 < size && i < 6; i += 2) {
        name.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    tarn::FindTarnAutotext(bytes, name);
    return 0;
}
