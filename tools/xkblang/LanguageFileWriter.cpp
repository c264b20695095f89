/*
 * Turns the characters read for a layout into the text of a language file, one line for each panel
 * key. Three sources fill the lines by panel key index: the fixed table, the label, and the
 * layout's keys with the US ones as a fallback. TypesOnPanel and LanguageLabel are separate steps
 * for the caller, as WriteLanguageFile neither checks the layout nor shortens the label.
 */
#include "LanguageFileWriter.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace xkblang {

namespace {

// The keys with fixed roles; the language key (59) is written with the
// layout's label.
struct FixedKey {
    int32_t panelKey;
    const char* line;
};

// These 16 keys, the language key and the 47 of kPanelPositions cover the indexes 0 to 63 once
// each; a gap would leave an empty line in the file.
constexpr FixedKey kFixedKeys[] = {
    {0, "10101"},      {13, "10008 1002E"}, {14, "10009"},
    {27, "10014"},     {39, "000D 000D"},   {40, "10010"},
    {51, "000D 000D"}, {52, "10011"},       {53, "20001 20001 Alt\\0000Alt"},
    {54, "10104"},     {55, "10102"},       {58, "0020 0020"},
    {60, "10028"},     {61, "10026"},       {62, "10025"},
    {63, "10027"},
};

constexpr int32_t kLanguageKey = 59;

// The letter keys of the US layout, as indexes into kPanelPositions.
constexpr std::pair<size_t, size_t> kLetterRows[] = {{12, 22}, {24, 33}, {35, 42}};

std::string Token(char16_t character) {
    // The blank is left out because it separates tokens; it becomes "0020", as "é" becomes "00E9".
    if (character > 0x20 && character < 0x7F) {
        return std::string(1, static_cast<char>(character));
    }
    char code[8];
    std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(character));
    return code;
}

std::string LayoutKeyLine(const KeyLevels& key, const KeyLevels& us) {
    const auto& level = key.characters;
    char16_t normal = level[0] ? level[0] : us.characters[0];
    // A key with a plain character but no shifted one repeats the plain one; the US shifted
    // character serves only when both are empty.
    char16_t shifted = level[1] ? level[1] : (level[0] ? level[0] : us.characters[1]);
    std::string line = Token(normal) + ' ' + Token(shifted);
    // With "@" on level 3 alone the line ends in "@ @"; with it on level 4 alone, in "0000 @".
    if (level[2] || level[3]) {
        // "0000" stands for set 0's character at that place.
        line += ' ' + (level[2] ? Token(level[2]) : std::string("0000"));
        char16_t alternateShifted = level[3] ? level[3] : level[2];
        line += ' ' + (alternateShifted ? Token(alternateShifted) : std::string("0000"));
    }
    return line;
}

} // namespace

bool TypesOnPanel(const LayoutKeys& layout) {
    // The ranges exclude their end: 12 to 21 are AD01 to AD10, 24 to 32 AC01 to AC09, 35 to 41
    // AB01 to AB07.
    for (auto [first, last] : kLetterRows) {
        for (size_t i = first; i < last; ++i) {
            // Tests defined, not characters, so that a dead key, whose character is 0, still
            // counts.
            if (!layout.keys[i].defined[0]) {
                return false;
            }
        }
    }
    return true;
}

std::string LanguageLabel(std::string_view brief, std::string_view layoutCode) {
    bool usable = !brief.empty() && brief.size() <= 5 &&
                  std::all_of(brief.begin(), brief.end(), [](char c) { return c > 0x20 && c < 0x7F; });
    return std::string(usable ? brief : layoutCode.substr(0, 5));
}

std::string WriteLanguageFile(const LayoutKeys& layout, const LayoutKeys& us, std::string_view label) {
    std::string lines[kPanelKeyCount];
    for (const FixedKey& fixed : kFixedKeys) {
        lines[fixed.panelKey] = fixed.line;
    }
    lines[kLanguageKey] = "11001 " + std::string(label);
    for (size_t i = 0; i < kPanelPositions.size(); ++i) {
        // Both layouts are indexed by i, the place in kPanelPositions, while the line goes to that
        // place's panelKey.
        lines[kPanelPositions[i].panelKey] = LayoutKeyLine(layout.keys[i], us.keys[i]);
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + '\n';
    }
    return text;
}

} // namespace xkblang
