/*
 * Reads a line-based skin text into lists of paints, tones, faces and strips. Each line is cut
 * into tokens and its first token picks the handler; an include line parses another text in its
 * place into the same result. Names are merely stored while reading and looked up in a closing
 * check, so a face may come before the tone it uses. Reading stops at the first problem, and a
 * description is handed out only when both the reading and the check succeed.
 */
#include "SkinDescription.h"

#include <charconv>
#include <sstream>

namespace skingen {

namespace {

// Stops a file that includes itself. The main text has depth 0, so files down to depth 8 are read,
// but those cannot include further ones.
constexpr int kMaxIncludeDepth = 8;
constexpr int kMaxSize = 512;

// The quoted flag keeps a quoted ":" from ending a strip's options, and goes along with each
// frame.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits at blanks; a double-quoted token may hold blanks. An unterminated
// quote gives nullopt.
std::optional<std::vector<Token>> Tokenize(const std::string& line) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < line.size()) {
        char c = line[at];
        // The carriage return counts as blank, so lines ending in CR LF read the same.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++at;
            continue;
        }
        // A comment starts only where a token could start: in a#b the sign is part of the token.
        if (c == '#') {
            break;
        }
        if (c == '"') {
            size_t end = line.find('"', at + 1);
            if (end == std::string::npos) {
                return std::nullopt;
            }
            // Stored without the quotes. An empty pair still gives a token, with empty text.
            tokens.push_back({line.substr(at + 1, end - at - 1), true});
            at = end + 1;
            continue;
        }
        size_t end = line.find_first_of(" \t\r", at);
        if (end == std::string::npos) {
            end = line.size();
        }
        tokens.push_back({line.substr(at, end - at), false});
        at = end;
    }
    return tokens;
}

// Names that become file names may not reach outside the output folder.
bool IsPlainName(const std::string& name) {
    // Refusing a leading dot rules out "..", and the letter set below has no slash: "skin.png"
    // passes, "../a" and "a/b" do not.
    if (name.empty() || name[0] == '.' || name.size() > 64) {
        return false;
    }
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<int> ReadNumber(const std::string& text, int low, int high) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12px" stops early, an empty text does not parse, and a
    // value too large for int gives an error. All end as nullopt, like a value out of range.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<Rgb> ReadRgb(const std::vector<Token>& tokens, size_t first) {
    // An exact count, so missing and surplus values both fail, and the three reads below stay in
    // range.
    if (tokens.size() != first + 3) {
        return std::nullopt;
    }
    auto r = ReadNumber(tokens[first].text, 0, 255);
    auto g = ReadNumber(tokens[first + 1].text, 0, 255);
    auto b = ReadNumber(tokens[first + 2].text, 0, 255);
    if (!r || !g || !b) {
        return std::nullopt;
    }
    return Rgb{static_cast<uint8_t>(*r), static_cast<uint8_t>(*g), static_cast<uint8_t>(*b)};
}

// "key=value" options after the fixed fields of a face or strip line.
bool SplitOption(const std::string& token, std::string& key, std::string& value) {
    // Splits at the first equals sign. "=5" is refused for want of a key; "span=" passes with an
    // empty value, which ReadNumber then refuses.
    size_t equals = token.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    key = token.substr(0, equals);
    value = token.substr(equals + 1);
    return true;
}

// Gathers one result over the main text and its includes. ParseText has to succeed before Check is
// of use, and Result is meant to be taken after both. The handlers return an empty text for
// success, or the problem without its place, which ParseText puts in front.
class Parser {
  public:
    explicit Parser(const IncludeReader& readInclude) : readInclude_(readInclude) {}

    bool ParseText(const std::string& text, const std::string& source, int depth) {
        std::istringstream lines(text);
        std::string line;
        int number = 0;
        while (std::getline(lines, line)) {
            // Blank and comment lines count too, so messages match what an editor shows, such as
            // "description:3: ".
            ++number;
            auto tokens = Tokenize(line);
            std::string where = source + ":" + std::to_string(number) + ": ";
            if (!tokens) {
                return Fail(where + "unterminated quote");
            }
            if (tokens->empty()) {
                continue;
            }
            if ((*tokens)[0].text == "include") {
                if (tokens->size() != 2) {
                    return Fail(where + "include takes one file name");
                }
                if (depth >= kMaxIncludeDepth) {
                    return Fail(where + "includes nest too deeply");
                }
                // An empty reader function counts as a file that cannot be read, since calling it
                // would throw.
                auto included = readInclude_ ? readInclude_((*tokens)[1].text) : std::nullopt;
                if (!included) {
                    return Fail(where + "cannot read " + (*tokens)[1].text);
                }
                // A failure inside names its own file and line.
                if (!ParseText(*included, (*tokens)[1].text, depth + 1)) {
                    return false;
                }
                continue;
            }
            std::string problem = ParseLine(*tokens);
            if (!problem.empty()) {
                return Fail(where + problem);
            }
        }
        return true;
    }

    // Runs once everything is read, because names may be used ahead of their definitions. The
    // painters dereference their lookups, so a new field that names a paint or tone needs a test
    // here too.
    [[nodiscard]] std::string Check() const {
        // An empty name is not plain, so a text without a name line ends here. The font, in
        // contrast, may be left out.
        if (!IsPlainName(result_.name)) {
            return "the skin needs a name of letters, digits, '_' and '-'";
        }
        if (!result_.font.empty() && !IsPlainName(result_.font)) {
            return "the font must be a plain file name";
        }
        for (const FaceSpec& face : result_.faces) {
            if (!IsPlainName(face.file)) {
                return "face " + face.element + ": the file must be a plain name";
            }
        }
        for (const StripSpec& strip : result_.strips) {
            if (!IsPlainName(strip.file)) {
                return "strip " + strip.element + ": the file must be a plain name";
            }
        }
        for (const Tone& tone : result_.tones) {
            for (const std::string& paint : tone.paints) {
                if (!result_.FindPaint(paint)) {
                    return "tone " + tone.name + " names the unknown paint " + paint;
                }
            }
        }
        for (const FaceSpec& face : result_.faces) {
            if (!result_.FindTone(face.tone)) {
                return "face " + face.element + " names the unknown tone " + face.tone;
            }
            if (!result_.FindPaint(face.cornerPaint)) {
                return "face " + face.element + " names the unknown paint " + face.cornerPaint;
            }
        }
        for (const StripSpec& strip : result_.strips) {
            if (!result_.FindPaint(strip.ink) || !result_.FindPaint(strip.matte)) {
                return "strip " + strip.element + " names an unknown paint";
            }
        }
        return {};
    }

    SkinDescription& Result() { return result_; }
    [[nodiscard]] const std::string& Error() const { return error_; }

  private:
    bool Fail(const std::string& message) {
        error_ = message;
        return false;
    }

    std::string ParseLine(const std::vector<Token>& tokens) {
        const std::string& kind = tokens[0].text;
        // A repeated line overwrites the earlier value, so the last one wins.
        if (kind == "name" || kind == "font") {
            if (tokens.size() != 2) {
                return kind + " takes one value";
            }
            (kind == "name" ? result_.name : result_.font) = tokens[1].text;
            return {};
        }
        if (kind == "style") {
            // With a wrong token count value is empty, and the test below stops there before it
            // reads tokens[1].
            auto value = tokens.size() == 3 ? ReadNumber(tokens[2].text, 0, 16) : std::nullopt;
            if (!value || (tokens[1].text != "corner" && tokens[1].text != "gloss")) {
                return "expected style corner N or style gloss 0|1";
            }
            if (tokens[1].text == "corner") {
                result_.corner = *value;
            } else {
                result_.gloss = *value != 0;
            }
            return {};
        }
        // The two kinds go into separate lists. FindPaint searches only the paints, so a tone,
        // face or strip cannot use a colour line's name.
        if (kind == "paint" || kind == "colour") {
            auto rgb = tokens.size() >= 2 ? ReadRgb(tokens, 2) : std::nullopt;
            if (!rgb) {
                return "expected " + kind + " NAME R G B (0 to 255)";
            }
            (kind == "paint" ? result_.paints : result_.colours).push_back({tokens[1].text, *rgb});
            return {};
        }
        if (kind == "tone") {
            if (tokens.size() != 7) {
                return "expected tone NAME TOP BOTTOM BORDER PRESSED-TOP PRESSED-BOTTOM";
            }
            Tone tone{tokens[1].text, {}};
            // Keeps the order of the line, which PaintFace relies on when it picks paints by
            // index.
            for (size_t i = 0; i < 5; ++i) {
                tone.paints[i] = tokens[2 + i].text;
            }
            result_.tones.push_back(tone);
            return {};
        }
        if (kind == "face") {
            return ParseFace(tokens);
        }
        if (kind == "strip") {
            return ParseStrip(tokens);
        }
        return "unknown line kind '" + kind + "'";
    }

    std::string ParseFace(const std::vector<Token>& tokens) {
        // Seven tokens with the keyword itself; the options start at index 7.
        if (tokens.size() < 7) {
            return "expected face ELEMENT FILE HALF-WIDTH HEIGHT TONE CORNER-PAINT [options]";
        }
        FaceSpec face;
        face.element = tokens[1].text;
        face.file = tokens[2].text;
        auto width = ReadNumber(tokens[3].text, 1, kMaxSize);
        auto height = ReadNumber(tokens[4].text, 1, kMaxSize);
        if (!width || !height) {
            return "face sizes must be 1 to " + std::to_string(kMaxSize);
        }
        face.halfWidth = *width;
        face.height = *height;
        face.tone = tokens[5].text;
        face.cornerPaint = tokens[6].text;
        for (size_t i = 7; i < tokens.size(); ++i) {
            std::string key;
            std::string value;
            if (!SplitOption(tokens[i].text, key, value)) {
                return "bad face option " + tokens[i].text;
            }
            // The one face option whose value is not a number, so it must be handled before
            // ReadNumber refuses it.
            if (key == "open" && value == "bottom") {
                face.openBottom = true;
                continue;
            }
            auto number = ReadNumber(value, 0, kMaxSize);
            if (!number) {
                return "bad face option " + tokens[i].text;
            }
            if (key == "notch") {
                face.notch = *number;
            } else if (key == "span") {
                face.span = *number;
            } else if (key == "offset") {
                face.offset = *number;
            } else {
                return "unknown face option " + key;
            }
        }
        // Tested after all options, in unscaled pixels: a half width of 20 takes a notch of 19 but
        // not 20. Without the option the notch is expected to be 0, which passes.
        if (face.notch >= face.halfWidth) {
            return "notch must lie inside the face";
        }
        result_.faces.push_back(face);
        return {};
    }

    std::string ParseStrip(const std::vector<Token>& tokens) {
        size_t colon = 0;
        // Only a bare colon separates options from frames; a quoted one is skipped and can be a
        // frame.
        while (colon < tokens.size() && !(tokens[colon].text == ":" && !tokens[colon].quoted)) {
            ++colon;
        }
        // A colon before index 7 means a fixed field is missing. In "strip e f 16 16 ink matte :
        // up" the colon is at 7 and the one frame at 8.
        if (colon < 7 || colon == tokens.size()) {
            return "expected strip ELEMENT FILE FRAME-WIDTH HEIGHT INK MATTE [options] : FRAME...";
        }
        StripSpec strip;
        strip.element = tokens[1].text;
        strip.file = tokens[2].text;
        auto width = ReadNumber(tokens[3].text, 1, kMaxSize);
        auto height = ReadNumber(tokens[4].text, 1, kMaxSize);
        if (!width || !height) {
            return "strip sizes must be 1 to " + std::to_string(kMaxSize);
        }
        strip.frameWidth = *width;
        strip.height = *height;
        strip.ink = tokens[5].text;
        strip.matte = tokens[6].text;
        for (size_t i = 7; i < colon; ++i) {
            std::string key;
            std::string value;
            if (!SplitOption(tokens[i].text, key, value)) {
                return "bad strip option " + tokens[i].text;
            }
            if (key == "align" && value == "left") {
                strip.alignLeft = true;
            } else if (auto size = ReadNumber(value, 4, 64); key == "size" && size) {
                // Sizes 4 to 64 get here. Any other size, an unknown key or another align value
                // ends in the error below.
                strip.textSize = *size;
            } else {
                return "bad strip option " + tokens[i].text;
            }
        }
        for (size_t i = colon + 1; i < tokens.size(); ++i) {
            strip.frames.push_back({tokens[i].quoted, tokens[i].text});
        }
        if (strip.frames.empty() || strip.frames.size() > 255) {
            return "a strip has 1 to 255 frames";
        }
        result_.strips.push_back(strip);
        return {};
    }

    // A reference, so the reader function must outlive the parser; it does in
    // ParseSkinDescription, where the parser is local.
    const IncludeReader& readInclude_;
    SkinDescription result_;
    std::string error_;
};

} // namespace

// The first entry of a name wins, so a paint set ahead of an include overrides the included one.
// The pointer leads into the list and is good only until the list changes; null means not found.
const Rgb* SkinDescription::FindPaint(const std::string& paint) const {
    for (const NamedColour& entry : paints) {
        if (entry.name == paint) {
            return &entry.colour;
        }
    }
    return nullptr;
}

// Same rules as FindPaint: first match, null when absent, and a pointer into the list.
const Tone* SkinDescription::FindTone(const std::string& tone) const {
    for (const Tone& entry : tones) {
        if (entry.name == tone) {
            return &entry;
        }
    }
    return nullptr;
}

ParseResult ParseSkinDescription(const std::string& text, const IncludeReader& readInclude) {
    Parser parser(readInclude);
    ParseResult result;
    if (!parser.ParseText(text, "description", 0)) {
        result.error = parser.Error();
        return result;
    }
    // An empty error text marks success. On failure the half-read result stays in the parser and
    // is dropped with it.
    result.error = parser.Check();
    if (result.error.empty()) {
        result.description = std::move(parser.Result());
    }
    return result;
}

} // namespace skingen
