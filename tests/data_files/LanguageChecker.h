// A small reader of ".lang" language files for the tests: it splits every
// line into tokens and variants by the format's rules and lists what breaks
// them, so the shipped files can be checked without the keyboard's own code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace data_files {

enum class KeyKind { Character, VirtualKey, Switch, Language, AlternateSet };

struct Variant {
    uint32_t flags = 0;
    std::u16string label;
    int value = 0; // the set of an alternate-set variant, else the code
};

struct KeyLine {
    KeyKind kind = KeyKind::Character;
    std::vector<Variant> variants;
};

struct LanguageCheck {
    std::vector<KeyLine> keys;
    std::vector<std::string> problems;
};

LanguageCheck CheckLanguage(const std::string& bytes);

} // namespace data_files
