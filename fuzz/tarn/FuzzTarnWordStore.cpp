// Word lists: any bytes (odd lengths, long lines, no final line end), then
// a completion of the first word's start and of the input's first bytes.
#include "tarn/WordStore.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tarn::WordStore store;
    store.Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int32_t i = 0; i < store.Count(); ++i) {
        if (store.WordAt(i)->size() > static_cast<size_t>(tarn::WordStore::kMaxWordLength)) {
            std::abort();
        }
    }
    if (std::optional<platform::TextView> first = store.WordAt(0)) {
        store.Complete(first->substr(0, 2));
    }
    platform::Text prefix;
    for (size_t i = 0; i + 1 < size && i < 8; i += 2) {
        prefix.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    store.Complete(prefix);
    return 0;
}
