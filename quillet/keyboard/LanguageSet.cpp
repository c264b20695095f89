/*
 * Parses a language file into a list of variants per key and finds the variant for a key, label
 * set and shift state. LoadLanguage fetches the bytes, LoadLanguageBytes cuts them into lines, and
 * AddLine fills one key's list from each line that is not blank. FillLabels and UpText share the
 * fallback rule in Variant. The records that FillLabels fills point into these lists, so after a
 * load or a clear they must be filled again before their labels are read.
 */
#include "quillet/keyboard/LanguageSet.h"

#include "skin/LoadedSkins.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace quillet {

using platform::Text;
using platform::TextView;

namespace {

// A language file is at most 64 lines that count; a far larger file is
// damaged.
constexpr uint64_t kMaxFileSize = 1 << 20;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

TextView TrimStart(TextView text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    return text;
}

TextView Trim(TextView text) {
    text = TrimStart(text);
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Cuts the next space-separated token off the front of `rest`.
TextView NextToken(TextView& rest) {
    const size_t space = rest.find(u' ');
    if (space == TextView::npos) {
        const TextView token = rest;
        rest = {};
        return token;
    }
    const TextView token = rest.substr(0, space);
    rest = TrimStart(rest.substr(space + 1));
    return token;
}

// The leading digits of the text in the base; 0 when there are none.
uint32_t ReadNumber(TextView digits, int base) {
    uint32_t value = 0;
    for (char16_t c : digits) {
        // A hexadecimal letter ends a decimal number too: "1A" in base 10 gives 1.
        const int digit = platform::HexDigitValue(c);
        if (digit < 0 || digit >= base) {
            break;
        }
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    return value;
}

// A character code written as exactly four hexadecimal digits.
std::optional<char16_t> HexCode(TextView token) {
    // Four hexadecimal digits count as a code even when meant as a word: "FACE" becomes the one
    // character U+FACE, while "A" stays text.
    if (token.size() != 4) {
        return std::nullopt;
    }
    for (char16_t c : token) {
        if (platform::HexDigitValue(c) < 0) {
            return std::nullopt;
        }
    }
    return static_cast<char16_t>(ReadNumber(token, 16));
}

bool IsKindToken(TextView token, TextView prefix) {
    return token.size() == 5 && token.substr(0, 3) == prefix;
}

LanguageVariant MakeVariant(uint32_t flags, TextView label, uint16_t value) {
    LanguageVariant variant;
    variant.flags = flags;
    // A longer label is cut to 5 characters, which leaves the sixth place for the zero that
    // Label() stops at.
    const size_t length = std::min(label.size(), LanguageVariant::kMaxLabel);
    for (size_t i = 0; i < length; ++i) {
        variant.label[i] = label[i];
    }
    variant.label[length] = 0;
    variant.value = value;
    return variant;
}

LanguageVariant CharacterVariant(TextView token) {
    if (std::optional<char16_t> code = HexCode(token)) {
        const char16_t c = *code;
        // Code 0 gives an empty label, for which the sender sends nothing.
        return MakeVariant(variant_flag::Character, TextView(&c, c == 0 ? 0 : 1), c);
    }
    return MakeVariant(variant_flag::Character, token, token.empty() ? 0 : token.front());
}

LanguageVariant CodeVariant(uint32_t flags, TextView token) {
    // The two digits after the kind become a one-character label: "10103" reads 03 and gives
    // U+0003, the switch code of the alphabet.
    const auto code = static_cast<char16_t>(ReadNumber(token.substr(3), 16));
    return MakeVariant(flags, TextView(&code, code == 0 ? 0 : 1), code);
}

// Backslash-separated pieces; a piece of four hexadecimal digits is a code.
Text DecodeSetLabel(TextView text) {
    Text decoded;
    while (true) {
        // "\0041\bc" has the pieces "", "0041" and "bc" and gives "Abc". In "\0041bc" the piece
        // has six characters, so it is kept as the text "0041bc".
        const size_t slash = text.find(u'\\');
        const TextView piece = text.substr(0, slash);
        if (std::optional<char16_t> code = HexCode(piece)) {
            if (*code != 0) {
                decoded.push_back(*code);
            }
        } else {
            decoded.append(piece);
        }
        if (slash == TextView::npos) {
            return decoded;
        }
        text = text.substr(slash + 1);
    }
}

LanguageVariant SetVariant(TextView token, TextView label) {
    // A token of another kind makes this half a character key, so one shift state can switch sets
    // while the other types its label.
    if (IsKindToken(token, u"200")) {
        return MakeVariant(variant_flag::AlternateSet, label,
                           static_cast<uint16_t>(ReadNumber(token.substr(3), 10)));
    }
    return MakeVariant(variant_flag::Character, label, 0);
}

} // namespace

int32_t LanguageSet::LoadLanguage(TextView path) {
    ClearLanguage();
    // Read once while the file stays as it is: the alphabet loads its
    // language at every creation.
    std::shared_ptr<const std::string> bytes = skin::LoadedSkins::Get().Bytes(path, kMaxFileSize);
    if (!bytes) {
        return 0;
    }
    // The pointers are compared, not the contents. Holding readBytes_ keeps that buffer alive, so
    // a newly read file cannot turn up at the same address and pass for the old one.
    if (bytes == readBytes_) {
        keyCount_ = readKeyCount_;
        variants_ = readVariants_;
    } else {
        LoadLanguageBytes(*bytes);
        readBytes_ = bytes;
        readKeyCount_ = keyCount_;
        readVariants_ = variants_;
    }
    // Set last, because LoadLanguageBytes clears path_ along with the keys.
    path_ = Text(path);
    return 1;
}

int32_t LanguageSet::LoadLanguageBytes(std::string_view bytes) {
    ClearLanguage();
    size_t at = 0;
    while (at < bytes.size() && keyCount_ < kMaxKeys) {
        size_t end = at;
        while (end < bytes.size() && end - at < kMaxLineBytes) {
            // The newline is counted into the line, so the next line starts after it, and Trim
            // drops it later. A line of 300 bytes is cut after 255, and the other 45 are read as a
            // line of their own.
            if (bytes[end++] == '\n') {
                break;
            }
        }
        std::string_view line = bytes.substr(at, end - at);
        at = end;
        line = line.substr(0, line.find('\0'));
        const Text text = platform::FromCodePage(line);
        const TextView trimmed = Trim(text);
        if (!trimmed.empty()) {
            AddLine(trimmed);
        }
    }
    return 1;
}

void LanguageSet::AddLine(TextView line) {
    TextView rest = line;
    const TextView first = NextToken(rest);
    // A line of one token uses it for both shift states: "a" types the same with and without
    // Shift.
    TextView second = first;
    if (!rest.empty()) {
        second = NextToken(rest);
    }
    // Needs keyCount_ below kMaxKeys, which the loop in LoadLanguageBytes checks. Each branch
    // below adds at least two variants, so the fallback to set 0 finds one for either shift state.
    std::vector<LanguageVariant>& variants = variants_[static_cast<size_t>(keyCount_++)];
    variants.reserve(2);

    if (IsKindToken(first, u"200") || IsKindToken(second, u"200")) {
        // The text after the first two tokens is not split at spaces, so these labels may contain
        // them. In "\00E1\0000\00C1" split is 5; skipping the 5 characters of the separator leaves
        // U+00E1 as the normal label and U+00C1 as the shifted one.
        const size_t split = rest.find(u"\\0000");
        const Text normal = DecodeSetLabel(rest.substr(0, split));
        const Text shifted = split == TextView::npos ? Text() : DecodeSetLabel(rest.substr(split + 5));
        variants.push_back(SetVariant(first, normal));
        variants.push_back(SetVariant(second, shifted));
    } else if (IsKindToken(first, u"100")) {
        variants.push_back(CodeVariant(variant_flag::VirtualKey, first));
        if (IsKindToken(second, u"100")) {
            variants.push_back(CodeVariant(variant_flag::VirtualKey, second));
        } else {
            variants.push_back(MakeVariant(variant_flag::VirtualKey, u"", 0));
        }
    } else if (IsKindToken(first, u"101")) {
        const LanguageVariant both = CodeVariant(variant_flag::Switch, first);
        variants.push_back(both);
        variants.push_back(both);
    } else if (IsKindToken(first, u"110")) {
        const LanguageVariant both = MakeVariant(variant_flag::Language, second, second.front());
        variants.push_back(both);
        variants.push_back(both);
    } else {
        variants.push_back(CharacterVariant(first));
        variants.push_back(CharacterVariant(second));
        while (!rest.empty()) {
            const TextView token = NextToken(rest);
            if (token.empty()) {
                continue;
            }
            // The number of variants so far tells which shift state comes next: even is normal,
            // odd is shifted. In "a A 00E1 0000" three are there already, 3 % 2 is 1, and the
            // shifted key of set 1 becomes a copy of "A".
            if (token == u"0000") {
                const LanguageVariant copy = variants[variants.size() % 2];
                variants.push_back(copy);
            } else {
                variants.push_back(CharacterVariant(token));
            }
        }
    }
}

void LanguageSet::ClearLanguage() {
    for (std::vector<LanguageVariant>& variants : variants_) {
        variants.clear();
        variants.shrink_to_fit();
    }
    keyCount_ = 0;
    path_.clear();
}

const LanguageVariant* LanguageSet::Variant(int32_t key, int32_t set, int32_t shift) const {
    if (key < 0 || key >= keyCount_ || set < 0) {
        return nullptr;
    }
    const std::vector<LanguageVariant>& variants = variants_[static_cast<size_t>(key)];
    const size_t h = shift != 0 ? 1 : 0;
    // For a key with two variants, set 1 with Shift gives 2 x 1 + 1 = 3, past the end, so variant
    // 1, the shifted one of set 0, is used.
    const size_t index = 2 * static_cast<size_t>(set) + h;
    if (index < variants.size()) {
        return &variants[index];
    }
    return h < variants.size() ? &variants[h] : nullptr;
}

size_t LanguageSet::VariantCount(int32_t key) const {
    return key >= 0 && key < keyCount_ ? variants_[static_cast<size_t>(key)].size() : 0;
}

void LanguageSet::FillLabels(int32_t set, int32_t shift, std::span<KeyRecord> keys) const {
    const size_t count = std::min(keys.size(), static_cast<size_t>(kMaxKeys));
    for (size_t key = 0; key < count; ++key) {
        const LanguageVariant* variant = Variant(static_cast<int32_t>(key), set, shift);
        keys[key].label = variant != nullptr ? variant->label.data() : nullptr;
        if (variant != nullptr) {
            keys[key].flags = variant->flags;
        }
    }
}

int32_t LanguageSet::AlternateSet(int32_t key, int32_t shift) const {
    if (key < 0 || key >= keyCount_) {
        return 0;
    }
    const std::vector<LanguageVariant>& variants = variants_[static_cast<size_t>(key)];
    const size_t h = shift != 0 ? 1 : 0;
    // The flags are not looked at: for a character key this is a character code, so ask only about
    // alternate-set keys.
    return h < variants.size() ? variants[h].value : 0;
}

TextView LanguageSet::UpText(int32_t key, int32_t set) const {
    const LanguageVariant* variant = Variant(key, set, 1);
    constexpr uint32_t kNotCharacter = 0x02 | 0x04 | 0x08 | 0x40 | 0x80;
    if (variant == nullptr || (variant->flags & kNotCharacter) != 0) {
        return {};
    }
    return variant->Label();
}

} // namespace quillet
