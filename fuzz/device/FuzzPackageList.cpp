// Package lists: parsing arbitrary text; a list that parses names only
// build: and data: sources, and font: sources of single files.
#include "device/PackageList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    device::PackageList list =
        device::ParsePackageList(std::string(reinterpret_cast<const char*>(data), size));
    for (const device::PackageEntry& entry : list.entries) {
        const bool font = device::IsFontSource(entry.source) && !entry.many && entry.source.size() > 5;
        if (entry.source.rfind("build:", 0) != 0 && entry.source.rfind("data:", 0) != 0 && !font) {
            std::abort();
        }
    }
    return 0;
}
