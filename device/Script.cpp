/*
 * Parses the script language line by line into Command values, and converts text to and from its
 * escaped form. ParseScript splits off the verb, looks it up in kVerbs and hands the remaining
 * text to that row's parse function, which fills the command or returns an error text. The help
 * list comes from the same table, so a new command needs a row there and a function with the
 * matching signature. No command is carried out here. Command fields are shared between verbs: x
 * and y hold a point for the pen but a range for 'select'.
 */
#include "device/Script.h"

#include "platform/Text.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <tuple>
#include <utility>

namespace device {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast matters: std::tolower is undefined for a negative char, which a byte of a UTF-8
        // sequence can be.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The whole token must be a number: "12a" fails because parsing stops before the end, and so does
// a bare "0x", which is too short for the hexadecimal branch and is read as 0 followed by a stray
// x. A minus sign is accepted, a plus sign is not, and overflow gives nullopt. Callers check the
// range they need.
std::optional<long long> ParseNumber(const std::string& token) {
    long long value = 0;
    const char* first = token.data();
    const char* last = token.data() + token.size();
    int base = 10;
    if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
        first += 2;
        base = 16;
    }
    auto [end, error] = std::from_chars(first, last, value, base);
    if (error != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}

// Splits "verb rest" at the first blank.
std::pair<std::string, std::string> SplitWord(const std::string& s) {
    // Expects text without leading blanks; otherwise the first word would come out empty. The
    // second part is trimmed, so any run of blanks separates the two.
    size_t space = s.find_first_of(" \t");
    if (space == std::string::npos) {
        return {s, {}};
    }
    return {s.substr(0, space), TrimBlanks(s.substr(space))};
}

// A text argument: "quoted with escapes" or the raw rest of the line.
std::optional<std::string> TextArgument(const std::string& rest) {
    // The size check keeps a lone quotation mark from serving as both the opening and the closing
    // one; it falls to the next test and is rejected.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        return Unescape(rest.substr(1, rest.size() - 2));
    }
    if (!rest.empty() && rest.front() == '"') {
        return std::nullopt;
    }
    return rest;
}

} // namespace

// The carriage return counts as a blank, so files with Windows line ends parse the same way.
std::string TrimBlanks(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return {};
    }
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

std::string EscapeForScript(std::u16string_view text) {
    std::string out;
    // Plain characters are converted a run at a time, so that a surrogate
    // pair stays one character.
    size_t plain = 0;
    // Writes the pending run up to `end` and skips the character at `end`, which the caller
    // escapes itself. For a, newline, b the first call writes "a" and sets plain to 2; the last
    // call, with end 3, writes "b".
    auto flush = [&](size_t end) {
        out += platform::ToUtf8(text.substr(plain, end - plain));
        plain = end + 1;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c >= 0x20 && c != u'"' && c != u'\\') {
            continue;
        }
        flush(i);
        switch (c) {
        case u'\r':
            out += "\\r";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        default: {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", static_cast<unsigned>(c));
            out += buffer;
        }
        }
    }
    flush(text.size());
    return out;
}

// The reverse of EscapeForScript, for text whose outer quotes are already gone. A backslash at the
// end, an unknown escape or fewer than four hex digits gives nullopt.
std::optional<std::string> Unescape(const std::string& quoted) {
    std::string out;
    // Code units of consecutive \u escapes, converted together so that an
    // escaped surrogate pair gives its one character.
    std::u16string units;
    auto flush = [&] {
        out += platform::ToUtf8(units);
        units.clear();
    };
    for (size_t i = 0; i < quoted.size(); ++i) {
        char c = quoted[i];
        if (c != '\\') {
            flush();
            out.push_back(c);
            continue;
        }
        // Steps onto the character after the backslash; the loop's own increment then moves past
        // it.
        if (++i >= quoted.size()) {
            return std::nullopt;
        }
        // Units collected so far must be written before any other escape adds its character, or
        // the order of the output would change.
        if (quoted[i] != 'u') {
            flush();
        }
        switch (quoted[i]) {
        case 'r':
            out.push_back('\r');
            break;
        case 'n':
            out.push_back('\n');
            break;
        case 't':
            out.push_back('\t');
            break;
        case '"':
            out.push_back('"');
            break;
        case '\\':
            out.push_back('\\');
            break;
        case 'u': {
            std::string digits = quoted.substr(i + 1, 4);
            // The digits are checked one by one because ParseNumber alone would take a minus sign
            // after the 0x. Near the end of the text substr returns fewer than four, which fails
            // here.
            bool hex = digits.size() == 4;
            for (char d : digits) {
                hex = hex && std::isxdigit(static_cast<unsigned char>(d));
            }
            auto code = hex ? ParseNumber("0x" + digits) : std::nullopt;
            if (!code) {
                return std::nullopt;
            }
            units.push_back(static_cast<char16_t>(*code));
            // Skips the four digits; the loop's increment then passes the "u".
            i += 4;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    flush();
    return out;
}

std::optional<int> VirtualKeyFromName(const std::string& name) {
    static const std::map<std::string, int> kNames = {
        {"backspace", 0x08}, {"tab", 0x09},      {"return", 0x0D}, {"enter", 0x0D},  {"shift", 0x10},
        {"ctrl", 0x11},      {"control", 0x11},  {"escape", 0x1B}, {"esc", 0x1B},    {"space", 0x20},
        {"pageup", 0x21},    {"pagedown", 0x22}, {"end", 0x23},    {"home", 0x24},   {"left", 0x25},
        {"up", 0x26},        {"right", 0x27},    {"down", 0x28},   {"delete", 0x2E}, {"del", 0x2E},
        {"capslock", 0x14},
    };
    // Names are tried in order: the table, F1 to F12, a single letter or digit, then a hexadecimal
    // code. Case does not matter.
    std::string lower = Lower(name);
    if (auto it = kNames.find(lower); it != kNames.end()) {
        return it->second;
    }
    // The length test leaves a lone "f" to the letter branch below. "F5" gives 0x70 + 5 - 1 =
    // 0x74, while "f13" matches no branch and ends as unknown.
    if (lower.size() >= 2 && lower[0] == 'f') {
        if (auto n = ParseNumber(lower.substr(1)); n && *n >= 1 && *n <= 12) {
            return 0x70 + static_cast<int>(*n) - 1;
        }
    }
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
        // For letters and digits the key code is the upper-case ASCII code: "a" gives 0x41 and "7"
        // gives 0x37.
        return std::toupper(static_cast<unsigned char>(lower[0]));
    }
    if (lower.rfind("0x", 0) == 0) {
        // Zero and anything above 0xFF are refused, so a code from this branch fits in one byte.
        if (auto n = ParseNumber(lower); n && *n > 0 && *n <= 0xFF) {
            return static_cast<int>(*n);
        }
    }
    return std::nullopt;
}

namespace {

using Parsed = std::optional<std::string>; // the error, or nullopt when the arguments fit

// A missing word stays empty, which ParseNumber rejects, and a third word lands in `more`. The
// command is changed only after both numbers are known to fit an int. Negative coordinates are
// accepted.
bool ParsePoint(const std::string& args, Command& command) {
    std::istringstream in(args);
    std::string xs;
    std::string ys;
    std::string more;
    in >> xs >> ys >> more;
    auto x = ParseNumber(xs);
    auto y = ParseNumber(ys);
    auto fits = [](std::optional<long long> n) {
        return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max();
    };
    if (!fits(x) || !fits(y) || !more.empty()) {
        return false;
    }
    command.x = static_cast<int>(*x);
    command.y = static_cast<int>(*y);
    return true;
}

std::optional<PenAction> PenActionFromWord(const std::string& word) {
    static const std::map<std::string, PenAction> kPen = {
        {"tap", PenAction::Tap}, {"down", PenAction::Down},        {"move", PenAction::Move},
        {"up", PenAction::Up},   {"dbltap", PenAction::DoubleTap},
    };
    auto pen = kPen.find(word);
    return pen == kPen.end() ? std::nullopt : std::optional(pen->second);
}

Parsed NoArguments(const ScriptLine& line, Command& /*unused*/) {
    if (!line.rest.empty()) {
        return "'" + line.name + "' takes no arguments";
    }
    return std::nullopt;
}

// Shared by 'run' and 'delete', which it tells apart by command.kind; ParseScript therefore has to
// set the kind before it calls the parse function.
Parsed PathAndParameters(const ScriptLine& line, Command& command) {
    // A path with blanks is written in double quotes.
    const std::string& rest = line.rest;
    std::string path;
    std::string parameters;
    if (!rest.empty() && rest.front() == '"') {
        // The path ends at the next quotation mark. Backslashes are not escapes here, so a path
        // cannot contain a quotation mark. The parameters are passed on as written, with any
        // quotes of their own.
        size_t close = rest.find('"', 1);
        if (close == std::string::npos) {
            return "the path's quotation mark is not closed";
        }
        path = rest.substr(1, close - 1);
        parameters = TrimBlanks(rest.substr(close + 1));
    } else {
        std::tie(path, parameters) = SplitWord(rest);
    }
    if (path.empty()) {
        return "'" + line.name + "' needs a device path";
    }
    if (command.kind == CommandKind::Delete && !parameters.empty()) {
        return "'delete' takes one device path";
    }
    command.text = path;
    command.extra = parameters;
    return std::nullopt;
}

Parsed ClassIdentifier(const ScriptLine& line, Command& command) {
    if (line.rest.empty()) {
        return "'sip select' needs a class identifier";
    }
    command.text = line.rest;
    return std::nullopt;
}

Parsed PenPoint(const ScriptLine& line, Command& command) {
    // Dereferenced without a check: this function is reached only through table rows whose words
    // are all in kPen. A new pen word in kVerbs has to be added there too.
    command.pen = *PenActionFromWord(line.word);
    if (!ParsePoint(line.rest, command)) {
        return "'" + line.name + "' needs X Y";
    }
    return std::nullopt;
}

Parsed Milliseconds(const ScriptLine& line, Command& command) {
    auto ms = ParseNumber(line.rest);
    // The upper limit is 4294967295, so the stored number fits an unsigned 32-bit count.
    if (!ms || *ms < 0 || *ms > std::numeric_limits<uint32_t>::max()) {
        return "'wait' needs a number of milliseconds";
    }
    command.number = *ms;
    return std::nullopt;
}

Parsed KeyName(const ScriptLine& line, Command& command) {
    auto vk = VirtualKeyFromName(line.rest);
    if (!vk) {
        return "unknown key '" + line.rest + "'";
    }
    command.number = *vk;
    return std::nullopt;
}

Parsed TypedText(const ScriptLine& line, Command& command) {
    auto text = TextArgument(line.rest);
    // Quotes without content are refused as well as a missing argument, unlike in ClipboardText.
    if (!text || text->empty()) {
        return "'type' needs a text";
    }
    command.text = *text;
    return std::nullopt;
}

Parsed AnswerWord(const ScriptLine& line, Command& command) {
    std::string answer = Lower(line.rest);
    if (answer != "ok" && answer != "yes" && answer != "no" && answer != "cancel") {
        return "'answer' takes ok, yes, no or cancel";
    }
    command.text = answer;
    return std::nullopt;
}

Parsed ClipboardText(const ScriptLine& line, Command& command) {
    // An empty text passes, so 'clipboard' with nothing after it, or with "", stores an empty
    // string.
    auto text = TextArgument(line.rest);
    if (!text) {
        return "bad clipboard text";
    }
    command.text = *text;
    return std::nullopt;
}

Parsed FileName(const ScriptLine& line, Command& command) {
    if (line.rest.empty()) {
        return "'shot' needs a file name";
    }
    command.text = line.rest;
    return std::nullopt;
}

Parsed PrintWhat(const ScriptLine& line, Command& command) {
    std::string what = Lower(line.rest);
    if (what != "text" && what != "log" && what != "boxes" && what != "sounds" && what != "clipboard" &&
        what != "windows") {
        return "'print' takes text, log, boxes, sounds, clipboard or windows";
    }
    command.text = what;
    return std::nullopt;
}

Parsed QuotedText(const ScriptLine& line, Command& command) {
    const std::string& args = line.rest;
    // Quotes are required here, whereas TextArgument also takes the raw rest of the line. The
    // length is tested first because front and back need a non-empty string.
    if (args.size() < 2 || args.front() != '"' || args.back() != '"') {
        return "'" + line.name + "' needs a quoted text";
    }
    auto text = Unescape(args.substr(1, args.size() - 2));
    if (!text) {
        return "bad escape in the expected text";
    }
    command.text = *text;
    return std::nullopt;
}

Parsed ReferenceName(const ScriptLine& line, Command& command) {
    const std::string& args = line.rest;
    // A plain file name of the reference folder: no separator, not "." or "..".
    if (args.empty() || args.find_first_of("/\\") != std::string::npos || args == "." || args == "..") {
        return "'expect shot' needs the file name of a reference screenshot";
    }
    command.text = args;
    return std::nullopt;
}

Parsed DevicePath(const ScriptLine& line, Command& command) {
    // A device path: backslashes are its own, not escapes.
    const std::string& args = line.rest;
    bool quoted = args.size() >= 2 && args.front() == '"' && args.back() == '"';
    // The quotes are optional and are removed without calling Unescape; in "\windows\new.dll" the
    // \n stays a backslash and an n.
    command.text = quoted ? args.substr(1, args.size() - 2) : args;
    if (command.text.empty()) {
        return "'" + line.name + "' needs a device path";
    }
    return std::nullopt;
}

Parsed LogWord(const ScriptLine& line, Command& /*unused*/) {
    // The argument is only checked; the command kind already says what to clear.
    if (Lower(line.rest) != "log") {
        return "'clear' takes log";
    }
    return std::nullopt;
}

Parsed TimeOfDay(const ScriptLine& line, Command& command) {
    // Serves as a check only. The text itself is stored, so whoever carries out the command has to
    // parse it again.
    if (!ParseScriptTime(line.rest)) {
        return "'time' needs a date and time YYYY-MM-DD hh:mm:ss";
    }
    command.text = line.rest;
    return std::nullopt;
}

Parsed SelectionRange(const ScriptLine& line, Command& command) {
    std::istringstream in(line.rest);
    std::string startText;
    std::string endText;
    std::string more;
    in >> startText >> endText >> more;
    auto start = ParseNumber(startText);
    auto end = ParseNumber(endText);
    // Positions run from 0 to 1048576, which makes the casts to int below lossless. START is kept
    // in x and END in y, and their order is not compared.
    auto position = [](std::optional<long long> n) { return n && *n >= 0 && *n <= (1 << 20); };
    if (!position(start) || !position(end) || !more.empty()) {
        return "'select' needs START END, two character positions";
    }
    command.x = static_cast<int>(*start);
    command.y = static_cast<int>(*end);
    return std::nullopt;
}

// Every command of the language. A verb of two words ("sip show") is
// matched on both; its second word may be one of several ("tap|down").
const ScriptVerb kVerbs[] = {
    {"install", "", "install the package through its setup hooks", CommandKind::Install, NoArguments},
    {"uninstall", "", "remove the package", CommandKind::Uninstall, NoArguments},
    {"boot", "", "run the programs in \\Windows\\StartUp", CommandKind::Boot, NoArguments},
    {"run", "PATH [PARAMETERS]", "start a device program through the shell (\"PATH\" with blanks)",
     CommandKind::Run, PathAndParameters},
    {"delete", "PATH", "remove a device file", CommandKind::Delete, PathAndParameters},
    {"sip show", "", "show the input panel", CommandKind::SipShow, NoArguments},
    {"sip hide", "", "hide the input panel", CommandKind::SipHide, NoArguments},
    {"sip select", "{CLSID}", "make a registered input method current", CommandKind::SipSelect,
     ClassIdentifier},
    {"sip tap|down|move|up", "X Y", "pen on the input panel (panel pixels)", CommandKind::SipPen, PenPoint},
    {"tap|down|move|up|dbltap", "X Y", "pen on the screen (screen pixels)", CommandKind::ScreenPen, PenPoint},
    {"wait", "MS", "advance the clock, running timers and paints", CommandKind::Wait, Milliseconds},
    {"key", "NAME|0xVK", "a hardware key (Left, Return, Backspace, F1, a, ...)", CommandKind::Key, KeyName},
    {"type", "TEXT", "hardware characters (\"quoted\" takes escapes)", CommandKind::Type, TypedText},
    {"answer", "ok|yes|no|cancel", "the answer for the next message box", CommandKind::Answer, AnswerWord},
    {"rotate", "", "turn the screen a quarter and tell every program", CommandKind::Rotate, NoArguments},
    {"clipboard busy", "", "another program holds the clipboard open", CommandKind::ClipboardBusy,
     NoArguments},
    {"clipboard free", "", "the clipboard is free again", CommandKind::ClipboardFree, NoArguments},
    {"clipboard", "TEXT", "put a text on the clipboard", CommandKind::ClipboardSet, ClipboardText},
    {"shot", "FILE.png", "screenshot of the whole screen", CommandKind::Shot, FileName},
    {"print", "text|log|boxes|sounds|clipboard|windows", "write what the device holds", CommandKind::Print,
     PrintWhat},
    {"expect text", "\"...\"", "the Notes text equals this", CommandKind::ExpectText, QuotedText},
    {"expect log", "\"...\"", "the callback log holds this line", CommandKind::ExpectLog, QuotedText},
    {"expect box", "\"...\"", "a message box with this text was shown", CommandKind::ExpectBox, QuotedText},
    {"expect clipboard", "\"...\"", "the clipboard holds this text", CommandKind::ExpectClipboard,
     QuotedText},
    {"expect sound", "\"...\"", "this wave file was played (device path)", CommandKind::ExpectSound,
     QuotedText},
    {"expect file", "\"PATH\"", "the device file exists", CommandKind::ExpectFile, DevicePath},
    {"expect nofile", "\"PATH\"", "the device file does not exist", CommandKind::ExpectNoFile, DevicePath},
    {"expect shot", "NAME.png", "the screen matches reference/NAME.png beside the script",
     CommandKind::ExpectShot, ReferenceName},
    {"clear", "log", "empty the callback log", CommandKind::ClearLog, LogWord},
    {"time", "YYYY-MM-DD hh:mm:ss", R"(set the device's local time ("today" and "now" of the panels))",
     CommandKind::Time, TimeOfDay},
    {"select", "START END", "select characters START to END in the focused edit control", CommandKind::Select,
     SelectionRange},
};

// Compares whole alternatives, so "do" does not match "tap|down". After the last bar substr
// receives npos and takes all that remains. An empty `choices` matches an empty word, which is why
// ParseScript tests for a second word before calling this.
bool HasWord(std::string_view choices, const std::string& word) {
    while (true) {
        size_t bar = choices.find('|');
        if (choices.substr(0, bar) == word) {
            return true;
        }
        if (bar == std::string_view::npos) {
            return false;
        }
        choices.remove_prefix(bar + 1);
    }
}

// The returned views point into the table's own text. The second is empty for a verb of one word,
// and callers use that to tell the two forms apart.
std::pair<std::string_view, std::string_view> VerbWords(const ScriptVerb& verb) {
    size_t space = verb.words.find(' ');
    if (space == std::string_view::npos) {
        return {verb.words, {}};
    }
    return {verb.words.substr(0, space), verb.words.substr(space + 1)};
}

} // namespace

std::optional<ScriptTime> ParseScriptTime(const std::string& text) {
    // Exactly YYYY-MM-DD hh:mm:ss, digits where the pattern has '9'.
    static constexpr std::string_view kPattern = "9999-99-99 99:99:99";
    if (text.size() != kPattern.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        // Where the pattern has a 9 a digit is needed; elsewhere the very same character.
        if (kPattern[i] == '9' ? !digit : text[i] != kPattern[i]) {
            return std::nullopt;
        }
    }
    // std::stoi cannot throw here, since the pattern check has left only digits in these places
    // and at most four of them.
    auto number = [&](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
    ScriptTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month has to be checked before it is used as an index into kMonthDays.
    if (time.month < 1 || time.month > 12 || time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    // 2024 and 2000 are leap years, 1900 is not. So 2024-02-29 passes with 28 + 1 days, and
    // 2023-02-29 is refused.
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    const int days = kMonthDays[time.month - 1] + (time.month == 2 && leap ? 1 : 0);
    if (time.day < 1 || time.day > days) {
        return std::nullopt;
    }
    return time;
}

std::span<const ScriptVerb> ScriptVerbs() {
    return kVerbs;
}

std::string ScriptVerbList() {
    std::string list;
    for (const ScriptVerb& verb : kVerbs) {
        std::string form = "    " + std::string(verb.words);
        if (!verb.arguments.empty()) {
            form += " " + std::string(verb.arguments);
        }
        // Meanings line up at column 40. "    boot" has 8 characters and gets 32 blanks; a form of
        // 40 or more, such as that of 'print', gets two.
        form += std::string(form.size() < 40 ? 40 - form.size() : 2, ' ');
        list += form + std::string(verb.meaning) + "\n";
    }
    return list;
}

// All or nothing: the result holds either every command or an error with its line number. Blank
// lines and comments count towards that number but add no command.
ParseResult ParseScript(const std::string& source) {
    ParseResult result;
    std::istringstream lines(source);
    std::string raw;
    int number = 0;
    while (std::getline(lines, raw)) {
        ++number;
        std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Only the verb words are lowered for the lookup. The arguments keep their case, and each
        // parse function decides whether case matters.
        auto [verbRaw, rest] = SplitWord(line);
        const std::string first = Lower(verbRaw);
        auto [secondRaw, afterSecond] = SplitWord(rest);
        const std::string second = Lower(secondRaw);

        // A verb of two words wins over one of one word; a first word that
        // only begins verbs of two words names what is unknown.
        const ScriptVerb* found = nullptr;
        bool firstKnown = false;
        for (const ScriptVerb& verb : kVerbs) {
            auto [firstWords, secondWords] = VerbWords(verb);
            if (!HasWord(firstWords, first)) {
                continue;
            }
            firstKnown = true;
            // A two-word match ends the search, while a one-word match is only remembered.
            // "clipboard busy" stops at its own row; "clipboard hello" fails both two-word rows
            // and is left with the plain 'clipboard' row.
            if (!secondWords.empty() && HasWord(secondWords, second)) {
                found = &verb;
                break;
            }
            if (secondWords.empty() && !found) {
                found = &verb;
            }
        }
        std::optional<std::string> error;
        Command command;
        command.line = number;
        if (!found) {
            // "sip jump" has a known first word and gives "unknown sip command 'jump'", while
            // "jump" alone is an unknown command.
            error = !firstKnown         ? "unknown command '" + verbRaw + "'"
                    : first == "expect" ? "unknown expectation '" + second + "'"
                                        : "unknown " + first + " command '" + second + "'";
        } else {
            bool twoWords = !VerbWords(*found).second.empty();
            // For "sip tap 5 6" the name is "sip tap", the word "tap" and the rest "5 6"; for "tap
            // 5 6" the name and the word are both "tap". PenPoint can therefore serve both rows.
            ScriptLine words{twoWords ? first + " " + second : first, twoWords ? second : first,
                             twoWords ? afterSecond : rest};
            command.kind = found->kind;
            error = found->parse(words, command);
        }
        if (error) {
            result.error = "line " + std::to_string(number) + ": " + *error;
            result.commands.clear();
            return result;
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

} // namespace device
