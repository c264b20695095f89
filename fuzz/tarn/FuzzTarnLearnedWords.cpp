// Learned-words files: any bytes either parse or are refused whole; what
// parses writes back to the same bytes and parses again.
#include "tarn/LearnedWords.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<tarn::LearnedWords> words = tarn::LearnedWords::Parse(bytes);
    if (!words) {
        return 0;
    }
    const std::string written = words->Serialize();
    std::optional<tarn::LearnedWords> again = tarn::LearnedWords::Parse(written);
    if (!again || again->Serialize() != written || words->Size() > tarn::LearnedWords::kMaxWords) {
        std::abort();
    }
    words->Learn(u"fuzz");
    return 0;
}
