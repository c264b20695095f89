// Language files of any content: every question the alphabet asks of them.
#include "quillet/keyboard/LanguageSet.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    quillet::LanguageSet set;
    set.LoadLanguageBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    std::array<quillet::KeyRecord, quillet::LanguageSet::kMaxKeys> keys{};
    for (int32_t s = 0; s < 4; ++s) {
        set.FillLabels(s, s % 2, keys);
        for (int32_t key = 0; key < quillet::LanguageSet::kMaxKeys; ++key) {
            set.AlternateSet(key, s % 2);
            set.UpText(key, s);
        }
    }
    return 0;
}
