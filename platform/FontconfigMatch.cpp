/*
 * Turns a family, weight and slant into a font file by building a fontconfig pattern, matching it
 * and copying the answer out before the patterns are freed. HostFontFile asks the same question
 * for a regular upright face and accepts just the named family.
 */
#include "platform/FontconfigMatch.h"

#include "platform/FontconfigLibrary.h"
#include "platform/Text.h"

namespace platform {

namespace {

// OpenType's weight of a regular face.
constexpr int32_t kRegularWeight = 400;

} // namespace

std::optional<FontconfigFace> MatchThroughFontconfig(const FontconfigLibrary& fc, const std::string& family,
                                                     int32_t weight, bool italic, bool anyFamily) {
    FcPattern* pattern = fc.PatternCreate();
    if (!pattern) {
        return std::nullopt;
    }
    fc.PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fontconfig has a weight scale of its own: OpenType 400 becomes 80 and 700 becomes 200.
    fc.PatternAddInteger(pattern, FC_WEIGHT, fc.WeightFromOpenType(weight));
    fc.PatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.PatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FontMatch, which expects a pattern completed by the
    // configuration's rules and the defaults.
    fc.ConfigSubstitute(nullptr, pattern, FcMatchPattern);
    fc.DefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.FontMatch(nullptr, pattern, &result);
    fc.PatternDestroy(pattern);
    if (!match) {
        return std::nullopt;
    }
    std::optional<FontconfigFace> found;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0;
    if (fc.PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        bool familyMatches = anyFamily;
        // FontMatch gives the nearest face even when the family is not installed, so a request for
        // "Tahoma" may return "DejaVu Sans". Comparing names is what turns that into no answer.
        // Just the match's first family name is compared.
        if (!familyMatches && fc.PatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch) {
            familyMatches =
                EqualsIgnoringCase(FromUtf8(reinterpret_cast<const char*>(matchedFamily)), FromUtf8(family));
        }
        fc.PatternGetInteger(match, FC_INDEX, 0, &index);
        if (familyMatches) {
            // The file string belongs to the match, so it is copied into the path before the match
            // is destroyed.
            found = FontconfigFace{reinterpret_cast<const char*>(file), index};
        }
    }
    fc.PatternDestroy(match);
    return found;
}

std::optional<std::filesystem::path> HostFontFile(const std::string& family) {
    const FontconfigLibrary* fc = FontconfigLibrary::Get();
    if (!fc) {
        return std::nullopt;
    }
    auto face = MatchThroughFontconfig(*fc, family, kRegularWeight, false, false);
    // A bare path cannot say which face of a collection is meant, so a match at, say, index 2 is
    // refused.
    if (!face || face->index != 0) {
        return std::nullopt;
    }
    return face->file;
}

} // namespace platform
