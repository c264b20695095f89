#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(Text& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        // U+1F600 leaves 0xF600 here; its high part 0x3D and low ten bits 0x200 give the pair
        // 0xD83D 0xDE00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

} // namespace

Text FromUtf8(std::string_view utf8) {
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    Text out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            // A run of plain ASCII, most text, is widened without decoding.
            size_t end = i + 1;
            while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) < 0x80) {
                ++end;
            }
            size_t at = out.size();
            out.resize(at + (end - i));
            for (; i < end; ++i) {
                out[at++] = static_cast<char16_t>(static_cast<unsigned char>(utf8[i]));
            }
            continue;
        }
        int extra = lead < 0x80             ? 0
                    : (lead & 0xE0) == 0xC0 ? 1
                    : (lead & 0xF0) == 0xE0 ? 2
                    : (lead & 0xF8) == 0xF0 ? 3
                                            : -1;
        bool valid = extra >= 0 && i + extra < utf8.size();
        char32_t cp = valid ? (extra == 0 ? lead : lead & (0x3F >> extra)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!valid || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        AppendCodePoint(out, cp);
        i += extra + 1;
    }
    return out;
}

std::string ToUtf8(TextView text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] < 0x80) {
            // A run of plain ASCII is narrowed without encoding.
            size_t end = i + 1;
            while (end < text.size() && text[end] < 0x80) {
                ++end;
            }
            size_t at = out.size();
            out.resize(at + (end - i));
            for (; i < end; ++i) {
                out[at++] = static_cast<char>(text[i]);
            }
            --i;
            continue;
        }
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

Text Decimal(long long value) {
    const std::string digits = std::to_string(value);
    return Text(digits.begin(), digits.end());
}

Text FromCodePage(std::string_view bytes) {
    Text out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        auto b = static_cast<unsigned char>(byte);
        if (b >= 0x80 && b < 0xA0) {
            // Byte 0x80 gives U+20AC from entry 0, while 0x81 finds a 0 and becomes U+FFFD.
            char16_t c = kCp1252High[b - 0x80];
            out.push_back(c ? c : kReplacement);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

std::string ToCodePage(TextView text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        char mapped = '?';
        for (size_t k = 0; k < kCp1252High.size(); ++k) {
            // U+2122 sits at index 25 and becomes byte 0x99. A control such as U+0081 matches no
            // entry and stays '?'.
            if (kCp1252High[k] == c && c != 0) {
                mapped = static_cast<char>(0x80 + k);
                break;
            }
        }
        out.push_back(mapped);
    }
    return out;
}

namespace {

// Covers `first` to `last` inclusive, in steps of `stride`, which must not be zero. Runs must be
// sorted by `first` and must not overlap, because the search examines a single run.
struct FoldRun {
    char32_t first;
    char32_t last;
    uint8_t stride;
    int32_t difference;
};

constexpr FoldRun kFoldRuns[] = {
#include "platform/CaseFoldingTable.inc"
};

// The code point at `i`, a surrogate pair taken whole; `i` moves past it.
char32_t NextCodePoint(TextView text, size_t& i) {
    // The caller must ensure that `i` is inside the text. An unpaired half is returned as it is,
    // so each call moves on by at least one unit.
    const char16_t c = text[i++];
    if (c >= 0xD800 && c < 0xDC00 && i < text.size() && text[i] >= 0xDC00 && text[i] < 0xE000) {
        return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
    }
    return c;
}

} // namespace

char32_t FoldCodePoint(char32_t c) {
    // The table folds ASCII as lower case; names are mostly ASCII.
    if (c < 0x80) {
        return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c;
    }
    const FoldRun* end = std::end(kFoldRuns);
    // This finds the first run that starts after `c`, so the run before it is the only one that
    // can contain `c`.
    const FoldRun* run = std::upper_bound(std::begin(kFoldRuns), end, c,
                                          [](char32_t x, const FoldRun& r) { return x < r.first; });
    if (run == std::begin(kFoldRuns)) {
        return c;
    }
    --run;
    // In a run from 0x100 with stride 2, 0x102 would fold and 0x101 would stay unchanged.
    if (c > run->last || (c - run->first) % run->stride != 0) {
        return c;
    }
    return static_cast<char32_t>(static_cast<int32_t>(c) + run->difference);
}

char16_t FoldCase(char16_t c) {
    if (c < 0x80) {
        return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
    }
    // Simple folding keeps a character of the first plane in it.
    return static_cast<char16_t>(FoldCodePoint(c));
}

bool EqualsIgnoringCase(TextView a, TextView b) {
    // Folding keeps every character's length in code units.
    if (a.size() != b.size()) {
        return false;
    }
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (FoldCodePoint(NextCodePoint(a, i)) != FoldCodePoint(NextCodePoint(b, j))) {
            return false;
        }
    }
    return i == a.size() && j == b.size();
}

std::u32string FoldedCodePoints(TextView text) {
    std::u32string folded;
    folded.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        folded.push_back(FoldCodePoint(NextCodePoint(text, i)));
    }
    return folded;
}

bool EndsWithIgnoringCase(TextView text, TextView tail) {
    // The length test keeps the subtraction from wrapping below zero. An empty tail matches any
    // text.
    return tail.size() <= text.size() && EqualsIgnoringCase(text.substr(text.size() - tail.size()), tail);
}

} // namespace platform
