// Whatever the registry file holds, loading it never crashes, and what was
// read is written back in a form that reads back the same.
#include "platform/Device.h"
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static platform::Device device;
    platform::Registry& registry = device.registry();
    registry.LoadText(std::string_view(reinterpret_cast<const char*>(data), size));
    std::string saved = registry.SaveText();
    registry.LoadText(saved);
    if (registry.SaveText() != saved) {
        std::abort();
    }
    return 0;
}
