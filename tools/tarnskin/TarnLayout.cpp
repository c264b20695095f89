/*
 * Builds the key layout of a skin and writes it out as key map text. MakeLayout places a 240 x 240
 * letter block and a digit strip, side by side in landscape and one above the other in portrait,
 * and both append to one key list in design pixels. KeyMapText then scales the rectangles, turns
 * them for landscape and prints each with its tokens. Keys hold a width and height, while
 * rectangles have inclusive right and bottom edges.
 */
#include "TarnLayout.h"

#include <cstdio>
#include <sstream>

namespace tarnskin {

namespace {

struct LetterKey {
    const char* letter;
    const char* symbol;
    const char* symbolShifted;
    const char* accent;
    const char* accentShifted;
};

// Letter rows: layer 0 the letter, layer 1 digits and symbols, layer 2
// accented letters, each unshifted and shifted.
const LetterKey kRow1[] = {{"q", "1", "!", "à", "À"}, {"w", "2", "@", "â", "Â"}, {"e", "3", "#", "é", "É"},
                           {"r", "4", "$", "è", "È"}, {"t", "5", "%", "ê", "Ê"}, {"y", "6", "^", "ë", "Ë"},
                           {"u", "7", "&", "ù", "Ù"}, {"i", "8", "*", "î", "Î"}, {"o", "9", "(", "ô", "Ô"},
                           {"p", "0", ")", "ö", "Ö"}};
// Nine keys of 24 pixels; AddBlock fills the rest of the 240 pixel row with Bksp.
const LetterKey kRow2[] = {{"a", "-", "_", "á", "Á"}, {"s", "/", "\\", "ß", "ß"}, {"d", ":", "|", "ä", "Ä"},
                           {"f", ";", "~", "í", "Í"}, {"g", "(", "<", "ï", "Ï"},  {"h", ")", ">", "ó", "Ó"},
                           {"j", "$", "€", "ú", "Ú"}, {"k", "&", "£", "ü", "Ü"},  {"l", "@", "¥", "ñ", "Ñ"}};
// Seven keys take 168 pixels, which leaves 36 each for Shift and Enter.
const LetterKey kRow3[] = {{"z", ".", "[", "ç", "Ç"}, {"x", ",", "]", "æ", "Æ"}, {"c", "?", "{", "ø", "Ø"},
                           {"v", "!", "}", "å", "Å"}, {"b", "'", "#", "œ", "Œ"}, {"n", "\"", "+", "ì", "Ì"},
                           {"m", "=", "*", "ò", "Ò"}};

// UTF-8 to one UTF-16 code (the layout's characters are all in the BMP).
char16_t CodeOf(const std::string& utf8) {
    // Expects one well-formed character of up to three bytes; anything after it is ignored. The
    // euro sign, E2 82 AC, becomes 0x20AC.
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    if (s[0] < 0x80) {
        return s[0];
    }
    if ((s[0] & 0xE0) == 0xC0) {
        return static_cast<char16_t>(((s[0] & 0x1F) << 6) | (s[1] & 0x3F));
    }
    return static_cast<char16_t>(((s[0] & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
}

// Letters and digits stand for themselves; every other character is
// written as its four-digit code, so the map reads the same under any code
// page and no character is taken for a token of its own kind.
std::string Token(const std::string& character) {
    const char16_t code = CodeOf(character);
    if ((code >= u'a' && code <= u'z') || (code >= u'A' && code <= u'Z') || (code >= u'0' && code <= u'9')) {
        return std::string(1, static_cast<char>(code));
    }
    // A 16-bit code needs at most four hex digits, so the buffer has room for them and the
    // terminator. A full stop becomes 002E.
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(code));
    return buffer;
}

// Works for a to z only; accented capitals are spelled out in the key tables instead.
std::string Upper(const std::string& letter) {
    return std::string(1, static_cast<char>(letter[0] - 'a' + 'A'));
}

LayoutKey Letter(int x, int y, int width, int height, const LetterKey& key) {
    LayoutKey result{x, y, width, height, KeyKind::Letter, Upper(key.letter), key.symbol, key.accent, {}};
    // Tokens go in pairs, unshifted then shifted, one pair per layer. The e key gives e, E, 3,
    // 0023, 00E9, 00C9. The order must stay fixed, since a token's place is all that tells its
    // layer and shift state.
    result.tokens = {Token(key.letter),        Token(Upper(key.letter)), Token(key.symbol),
                     Token(key.symbolShifted), Token(key.accent),        Token(key.accentShifted)};
    return result;
}

// The tokens are stored as given, so a caller with a plain character must pass it through Token
// first.
LayoutKey Function(int x, int y, int width, int height, KeyKind kind, const char* label,
                   std::vector<std::string> tokens) {
    return {x, y, width, height, kind, label, "", "", std::move(tokens)};
}

// Fills a square of 240 x 240 pixels whose left edge is at left. The top 32 rows hold the editor,
// the next 32 the commands, and four key rows of 44 pixels end at 240. Each row's widths must add
// up to 240, or the row leaves a gap or runs past the block.
void AddBlock(Layout& layout, int left) {
    const int rowHeight = 44;
    // Command row.
    const struct {
        const char* label;
        const char* token;
        int width;
    } commands[] = {{"Send", "10101", 28}, {"Paste", "10102", 27}, {"Copy", "10103", 27},
                    {"Page", "10104", 26}, {"←", "10025", 26},     {"↑", "10026", 26},
                    {"↓", "10028", 26},    {"→", "10027", 27},     {"Del", "1002E", 27}};
    int x = left;
    for (const auto& command : commands) {
        layout.keys.push_back(
            Function(x, 32, command.width, 32, KeyKind::Command, command.label, {command.token}));
        // The widths differ by a pixel or two because nine keys do not divide 240 evenly; they
        // still add up to 240.
        x += command.width;
    }
    int y = 64;
    x = left;
    for (const LetterKey& key : kRow1) {
        layout.keys.push_back(Letter(x, y, 24, rowHeight, key));
        x += 24;
    }
    y += rowHeight;
    x = left;
    for (const LetterKey& key : kRow2) {
        layout.keys.push_back(Letter(x, y, 24, rowHeight, key));
        x += 24;
    }
    layout.keys.push_back(Function(x, y, 24, rowHeight, KeyKind::Function, "Bksp", {"10008"}));
    y += rowHeight;
    x = left;
    layout.keys.push_back(Function(x, y, 36, rowHeight, KeyKind::Function, "Shift", {"10010"}));
    x += 36;
    for (const LetterKey& key : kRow3) {
        layout.keys.push_back(Letter(x, y, 24, rowHeight, key));
        x += 24;
    }
    layout.keys.push_back(Function(x, y, 36, rowHeight, KeyKind::Function, "Enter", {"1000D"}));
    y += rowHeight;
    x = left;
    const struct {
        const char* label;
        std::vector<std::string> tokens;
        int width;
        KeyKind kind;
    } bottom[] = {{"Caps", {"10014"}, 36, KeyKind::Function},
                  {"Tab", {"10009"}, 28, KeyKind::Function},
                  {"123", {"20001"}, 36, KeyKind::Function},
                  {"", {"0020"}, 84, KeyKind::Letter},
                  {".", {Token("."), Token(",")}, 28, KeyKind::Letter},
                  {"àé", {"20002"}, 28, KeyKind::Function}};
    for (const auto& key : bottom) {
        layout.keys.push_back(Function(x, y, key.width, rowHeight, key.kind, key.label, key.tokens));
        x += key.width;
    }
    // Two pixels stay free on each side: columns 2 to 237 of 240, rows 2 to 29 of 32.
    layout.editor = {left + 2, 2, left + 237, 29};
    // Below the command row, so that Send and the page view key stay in reach.
    layout.page = {left, 64, left + 239, 239};
}

// Lays out twelve keys in rows of the given number of columns, which must divide 12; widths needs
// one entry per column. Three columns give four rows and six give two.
void AddStrip(Layout& layout, int left, int top, int columns, const int* widths, int height) {
    const char* labels[] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", ".", "Bksp"};
    // Six columns read in counting order; the default order puts 7 8 9 in the top row of three
    // columns.
    if (columns == 6) {
        static const char* wide[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "Bksp"};
        std::copy(std::begin(wide), std::end(wide), std::begin(labels));
    }
    int y = top;
    for (int i = 0; i < 12; i += columns) {
        int x = left;
        for (int column = 0; column < columns; ++column) {
            // Held as a std::string so that the comparisons with Bksp compare the text and not the
            // pointers.
            const std::string label = labels[i + column];
            const std::vector<std::string> tokens =
                label == "Bksp" ? std::vector<std::string>{"10008"} : std::vector<std::string>{Token(label)};
            layout.keys.push_back(Function(x, y, widths[column], height,
                                           label == "Bksp" ? KeyKind::Function : KeyKind::Digit,
                                           labels[i + column], tokens));
            x += widths[column];
        }
        y += height;
    }
}

} // namespace

Layout MakeLayout(bool landscape) {
    Layout layout;
    layout.landscape = landscape;
    if (landscape) {
        layout.width = 320;
        layout.height = 240;
        AddBlock(layout, 80);
        // The widths add up to 80, where the letter block begins, and four rows of 60 fill the
        // height of 240.
        const int widths[] = {26, 27, 27};
        AddStrip(layout, 0, 0, 3, widths, 60);
    } else {
        layout.width = 240;
        layout.height = 320;
        AddBlock(layout, 0);
        // Two rows of 40 fill the screen from 240, the foot of the letter block, down to 320.
        const int widths[] = {40, 40, 40, 40, 40, 40};
        AddStrip(layout, 0, 240, 6, widths, 40);
    }
    return layout;
}

std::string KeyMapText(const Layout& layout, int scale) {
    // The stored frame of a landscape skin is the upright design turned a
    // quarter against the clock, on a picture as wide as the design is high.
    auto stored = [&](tarn::KeyRect rect) {
        // Edges are inclusive, so the far edge is scaled as one past the end and then stepped
        // back. Columns 24 to 47 become 48 to 95 at scale 2; plain doubling would end at 94 and
        // leave a gap before the next key at 96.
        rect = {rect.left * scale, rect.top * scale, (rect.right + 1) * scale - 1,
                (rect.bottom + 1) * scale - 1};
        // Turning comes after scaling, so the picture size passed here must be scaled too.
        return layout.landscape ? rect.Turned(1, layout.height * scale, layout.width * scale) : rect;
    };
    auto line = [](const tarn::KeyRect& rect) {
        return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " + std::to_string(rect.right) +
               " " + std::to_string(rect.bottom);
    };
    std::ostringstream out;
    // The file starts with the editor and page rectangles. Each key then follows as a blank line,
    // its rectangle and its tokens, with CR LF line ends.
    out << line(stored(layout.editor)) << "\r\n" << line(stored(layout.page)) << "\r\n";
    for (const LayoutKey& key : layout.keys) {
        // Width and height become inclusive edges: x 24 with width 24 ends at 47.
        const tarn::KeyRect rect{key.x, key.y, key.x + key.width - 1, key.y + key.height - 1};
        out << "\r\n" << line(stored(rect)) << "\r\n";
        for (size_t i = 0; i < key.tokens.size(); ++i) {
            std::string token = key.tokens[i];
            // Arrow codes must turn along with the picture. The test picks five-character tokens
            // starting with 100, such as 10025, whose last two digits are read as hex 25 and
            // passed to TurnedArrowCode. Character tokens have one or four characters and so are
            // left alone, as are 10101 and 20001.
            if (i == 0 && layout.landscape && token.size() == 5 && token.rfind("100", 0) == 0) {
                const auto code = static_cast<uint16_t>(std::stoi(token.substr(3), nullptr, 16));
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "100%02X",
                              static_cast<unsigned>(tarn::KeyMap::TurnedArrowCode(code, 1)));
                token = buffer;
            }
            out << (i == 0 ? "" : " ") << token;
        }
        out << "\r\n";
    }
    return out.str();
}

} // namespace tarnskin
