// Autotext lists of any content, matched against the start of the input.
#include "quillet/keyboard/Autotext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::Text recent = platform::FromCodePage(bytes.substr(0, 8));
    quillet::FindAutotext(bytes, recent);
    return 0;
}
