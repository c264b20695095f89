// Handheld scripts: parsing arbitrary text; any text escaped for a script
// unescapes to the same characters.
#include "device/Script.h"
#include "platform/Text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string source(reinterpret_cast<const char*>(data), size);
    device::ParseScript(source);
    platform::Text text = platform::FromUtf8(source);
    if (device::Unescape(device::EscapeForScript(text)) != platform::ToUtf8(text)) {
        std::abort();
    }
    return 0;
}
