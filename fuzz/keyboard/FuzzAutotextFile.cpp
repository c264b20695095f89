// Autotext lists of any content, matched against the start of the input;
// the entries that can be written read back as themselves once written.
#include "quillet/keyboard/Autotext.h"
#include "skin/AutotextFile.h"

#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::Text recent = platform::FromCodePage(bytes.substr(0, 8));
    quillet::FindAutotext(bytes, recent);

    std::vector<skin::AutotextEntry> writable;
    std::string error;
    for (skin::AutotextEntry& entry : skin::ReadAutotext(bytes)) {
        if (skin::CanWriteAutotext(entry, error)) {
            writable.push_back(std::move(entry));
        }
    }
    if (skin::ReadAutotext(skin::WriteAutotext(writable)) != writable) {
        std::abort();
    }
    return 0;
}
