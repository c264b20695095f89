/*
 * Reads a language file line by line into keys and gathers what breaks the format as text,
 * carrying on after a reported problem. Blank lines are skipped, and the remaining ones are split
 * into two leading tokens and a rest, whose prefixes decide the kind of key. The current line's
 * position is set before anything is checked, because problem messages begin with it. The result
 * grows inside one checker object, so a new one is made for a new file.
 */
#include "LanguageChecker.h"

#include <cctype>
#include <optional>
#include <sstream>

namespace data_files {

namespace {

bool IsHex(const std::string& text) {
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    // Empty text is not a number, which keeps it away from the conversions that would throw on it.
    return !text.empty();
}

std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) {
        return {};
    }
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

std::string SkipBlanks(const std::string& text) {
    size_t begin = text.find_first_not_of(' ');
    return begin == std::string::npos ? std::string() : text.substr(begin);
}

// T1, T2 and what remains, as the format splits a line.
void FirstTokens(const std::string& line, std::string& first, std::string& second, std::string& rest) {
    // Expects a trimmed line and splits at blanks, not tabs. "a A b B" gives "a", "A" and "b B"; a
    // lone "a" gives "a" twice, so a key without a shifted token shifts to itself.
    size_t space = line.find(' ');
    if (space == std::string::npos) {
        first = second = line;
        rest.clear();
        return;
    }
    first = line.substr(0, space);
    std::string after = SkipBlanks(line.substr(space + 1));
    space = after.find(' ');
    if (space == std::string::npos) {
        second = after.empty() ? first : after;
        rest.clear();
        return;
    }
    second = after.substr(0, space);
    rest = SkipBlanks(after.substr(space + 1));
}

// Three characters of kind and two of number make exactly five, so a longer or shorter token that
// begins the same way is ordinary text.
bool IsPrefixed(const std::string& token, const char* prefix) {
    return token.size() == 5 && token.compare(0, 3, prefix) == 0;
}

std::u16string AsText(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

std::optional<char16_t> HexCode(const std::string& token) {
    // Exactly four hex digits count as a code: "0041" becomes the letter A, while "41" stays two
    // characters.
    if (token.size() != 4 || !IsHex(token)) {
        return std::nullopt;
    }
    return static_cast<char16_t>(std::stoul(token, nullptr, 16));
}

std::u16string CharacterLabel(const std::string& token) {
    if (auto code = HexCode(token)) {
        return std::u16string(1, *code);
    }
    return AsText(token);
}

std::u16string AlternateLabel(const std::string& text) {
    std::u16string label;
    std::istringstream pieces(text);
    std::string piece;
    // The text before a leading backslash is an empty piece and adds nothing: "\0041\0042" splits
    // into "", "0041" and "0042" and gives "AB".
    while (std::getline(pieces, piece, '\\')) {
        label += CharacterLabel(piece);
    }
    return label;
}

class Checker {
  public:
    LanguageCheck Run(const std::string& bytes) {
        std::istringstream lines(bytes);
        std::string raw;
        int number = 0;
        while (std::getline(lines, raw)) {
            ++number;
            where_ = "line " + std::to_string(number) + ": ";
            // The line feed is already gone here, but a carriage return before it still counts
            // towards the length.
            if (raw.size() > 254) {
                Problem("longer than a line may be");
            }
            for (unsigned char c : raw) {
                if (c >= 0x80 || (c < 0x20 && c != '\t' && c != '\r')) {
                    Problem("holds a byte that is not printable ASCII");
                    // One report per line is enough, however many such bytes it holds.
                    break;
                }
            }
            std::string line = Trim(raw);
            if (line.empty()) {
                continue;
            }
            // Blank lines never get this far, so trailing ones are allowed after the last key.
            // Further text is reported line by line and adds no key, which keeps the list at 64 or
            // fewer.
            if (result_.keys.size() == 64) {
                Problem("a line after the 64th key");
                continue;
            }
            result_.keys.push_back(ReadKey(line));
        }
        return result_;
    }

  private:
    void Problem(const std::string& text) { result_.problems.push_back(where_ + text); }

    Variant CharacterVariant(const std::string& token) {
        // Four characters are reserved for codes, so "wxyz" is reported, yet it is still kept as a
        // label of four letters.
        if (token.size() == 4 && !IsHex(token)) {
            Problem("the 4-character token " + token + " is not a character code");
        }
        if (token.size() > 5) {
            Problem("the label " + token + " is longer than 5 characters");
        }
        Variant variant;
        variant.label = CharacterLabel(token);
        // A label of several characters is represented by its first one.
        variant.value = variant.label.empty() ? 0 : variant.label[0];
        return variant;
    }

    KeyLine ReadKey(const std::string& line) {
        std::string first;
        std::string second;
        std::string rest;
        FirstTokens(line, first, second, rest);
        KeyLine key;
        // This test comes before the other kinds, so a set token in either place wins. The token
        // beside it may be plain; its variant then keeps flags and value 0 but still gets its
        // label.
        if (IsPrefixed(first, "200") || IsPrefixed(second, "200")) {
            key.kind = KeyKind::AlternateSet;
            // The first separator divides the labels: "\0041\0000\0042" gives "A" and "B". Its
            // length is the 5 skipped below. Without one, the whole rest becomes the first label
            // and the second stays empty.
            size_t split = rest.find("\\0000");
            if (split == std::string::npos) {
                Problem("an alternate-set key without \\0000 between its labels");
            }
            std::string labels[2] = {rest.substr(0, split),
                                     split == std::string::npos ? std::string() : rest.substr(split + 5)};
            const std::string* tokens[2] = {&first, &second};
            for (int i = 0; i < 2; ++i) {
                Variant variant;
                if (IsPrefixed(*tokens[i], "200")) {
                    if (!IsHex(tokens[i]->substr(3)) ||
                        !std::isdigit(static_cast<unsigned char>((*tokens[i])[3])) ||
                        !std::isdigit(static_cast<unsigned char>((*tokens[i])[4]))) {
                        Problem("the set number of " + *tokens[i] + " is not decimal");
                    }
                    variant.flags = 0x50;
                    // Set numbers are decimal, unlike the codes of virtual keys: 20010 is set 10,
                    // but 10010 is code 16.
                    variant.value = std::stoi(tokens[i]->substr(3));
                }
                variant.label = AlternateLabel(labels[i]);
                if (variant.label.size() > 5) {
                    Problem("an alternate-set label longer than 5 characters");
                }
                key.variants.push_back(variant);
            }
            return key;
        }
        if (IsPrefixed(first, "100") || IsPrefixed(first, "101")) {
            bool isSwitch = first[2] == '1';
            key.kind = isSwitch ? KeyKind::Switch : KeyKind::VirtualKey;
            // A switch key uses its first token for both variants; a virtual key may have a
            // different shifted code.
            const std::string& shifted = isSwitch ? first : second;
            const std::string* codes[2] = {&first, &shifted};
            for (const std::string* token : codes) {
                Variant variant;
                variant.flags = isSwitch ? 0x04 : 0x02;
                // A token that fails leaves value 0 and an empty label, but its variant is still
                // added so that the key keeps two. A good one such as 10041 gives value 65 and
                // label "A".
                if (!IsPrefixed(*token, isSwitch ? "101" : "100") || !IsHex(token->substr(3))) {
                    Problem("the code token " + *token + " is not of its line's kind");
                } else {
                    variant.value = std::stoi(token->substr(3), nullptr, 16);
                    variant.label = std::u16string(1, static_cast<char16_t>(variant.value));
                }
                key.variants.push_back(variant);
            }
            if (!rest.empty()) {
                Problem("text after the codes of a virtual-key or switch key");
            }
            return key;
        }
        if (IsPrefixed(first, "110")) {
            key.kind = KeyKind::Language;
            // Equal tokens are what the splitter returns for a line with no name after the code,
            // so equality reveals the missing name.
            if (second == first || second.size() > 5) {
                Problem("a language key needs a short name of at most 5 characters");
            }
            key.variants.assign(2, Variant{0x80, AsText(second), 0});
            return key;
        }
        key.variants.push_back(CharacterVariant(first));
        key.variants.push_back(CharacterVariant(second));
        while (!rest.empty()) {
            size_t space = rest.find(' ');
            std::string token = rest.substr(0, space);
            rest = space == std::string::npos ? std::string() : SkipBlanks(rest.substr(space + 1));
            if (token == "0000") {
                // Here 0000 repeats the character of the first set in the same position. With two
                // variants read, 2 % 2 picks the normal one; with three, the shifted one. As one
                // of the first two tokens it is read as a code instead, since there is nothing to
                // repeat yet.
                key.variants.push_back(key.variants[key.variants.size() % 2]);
            } else {
                key.variants.push_back(CharacterVariant(token));
            }
        }
        // The first two tokens make a full set, so an odd count means the last set is half filled:
        // "a A b" leaves three variants.
        if (key.variants.size() % 2 != 0) {
            Problem("a set with a normal but no shifted character");
        }
        return key;
    }

    LanguageCheck result_;
    std::string where_;
};

} // namespace

LanguageCheck CheckLanguage(const std::string& bytes) {
    return Checker().Run(bytes);
}

} // namespace data_files
