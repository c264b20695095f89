/*
 * Turns UTF-16 text into measured lines of code points. LayoutText resolves prefixes over the
 * whole text first, so underline marks travel with their characters. It then gathers a single
 * line, or cuts at line breaks and passes each stretch to WrapParagraph. Characters join a line
 * through Append, which keeps text, underline positions and width in step.
 */
#include "platform/TextLayout.h"

#include "platform/DrawingContext.h"

namespace platform {

namespace {

struct Character {
    char32_t code;
    bool underlined;
};

bool IsBlank(char32_t c) {
    return c == U' ' || c == U'\t';
}

std::vector<Character> ResolvePrefixes(const std::u32string& text, bool prefixes) {
    std::vector<Character> result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (prefixes && text[i] == U'&') {
            // A lone "&" at the end of the text is dropped.
            if (i + 1 >= text.size()) {
                break;
            }
            ++i;
            // "&File" gives "File" with the F underlined, and "A&&B" gives "A&B" with nothing
            // underlined.
            result.push_back({text[i], text[i] != U'&'});
            continue;
        }
        result.push_back({text[i], false});
    }
    return result;
}

void Append(TextLine& line, const Character& c, int32_t advance) {
    if (c.underlined) {
        // Taken before the character is added, so it is that character's index. Positions
        // therefore ascend, which the trimming in WrapParagraph relies on.
        line.underlined.push_back(static_cast<int32_t>(line.text.size()));
    }
    line.text.push_back(c.code);
    line.width += advance;
}

// Greedy wrapping: a word goes on the current line when it fits, else it
// starts the next line; the blanks where a line is cut are dropped.
void WrapParagraph(const Font& font, const std::vector<Character>& characters, size_t begin, size_t end,
                   int32_t width, bool wrap, std::vector<TextLine>& lines) {
    TextLine line;
    size_t i = begin;
    while (i < end) {
        size_t wordEnd = i;
        int32_t wordWidth = 0;
        while (wordEnd < end && !IsBlank(characters[wordEnd].code)) {
            wordWidth += font.Advance(characters[wordEnd].code);
            ++wordEnd;
        }
        // With width 50, a line of 30 and a word of 25 are cut here. An empty line takes its word
        // regardless, so a word wider than the limit stands alone and unsplit.
        if (wrap && !line.text.empty() && line.width + wordWidth > width) {
            while (!line.text.empty() && IsBlank(line.text.back())) {
                line.width -= font.Advance(line.text.back());
                // A prefixed blank can be underlined; its mark must go too, or it would point past
                // the text.
                if (!line.underlined.empty() &&
                    line.underlined.back() == static_cast<int32_t>(line.text.size()) - 1) {
                    line.underlined.pop_back();
                }
                line.text.pop_back();
            }
            lines.push_back(std::move(line));
            line = TextLine{};
        }
        for (size_t k = i; k < wordEnd; ++k) {
            Append(line, characters[k], font.Advance(characters[k].code));
        }
        i = wordEnd;
        while (i < end && IsBlank(characters[i].code)) {
            Append(line, characters[i], font.Advance(characters[i].code));
            ++i;
        }
    }
    // Pushed even when empty, so that a blank line between two breaks keeps its place.
    lines.push_back(std::move(line));
}

} // namespace

std::vector<TextLine> LayoutText(const Font& font, TextView text, int32_t width, uint32_t format) {
    std::vector<TextLine> lines;
    if (text.empty()) {
        return lines;
    }
    std::vector<Character> characters =
        ResolvePrefixes(CodePointsOf(text), (format & text_format::NoPrefix) == 0);
    if (format & text_format::SingleLine) {
        TextLine line;
        for (const auto& c : characters) {
            Append(line, c, font.Advance(c.code));
        }
        lines.push_back(std::move(line));
        return lines;
    }
    bool wrap = (format & text_format::WordBreak) != 0;
    size_t begin = 0;
    // The end of the text counts as a break, so "a\n" gives "a" and an empty line.
    for (size_t i = 0; i <= characters.size(); ++i) {
        bool atEnd = i == characters.size();
        if (!atEnd && characters[i].code != U'\r' && characters[i].code != U'\n') {
            continue;
        }
        WrapParagraph(font, characters, begin, i, width, wrap, lines);
        // CR LF is one break.
        if (!atEnd && characters[i].code == U'\r' && i + 1 < characters.size() &&
            characters[i + 1].code == U'\n') {
            ++i;
        }
        begin = i + 1;
    }
    return lines;
}

} // namespace platform
