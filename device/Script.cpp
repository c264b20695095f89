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

namespace device {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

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
    size_t space = s.find_first_of(" \t");
    if (space == std::string::npos) {
        return {s, {}};
    }
    return {s.substr(0, space), TrimBlanks(s.substr(space))};
}

// A text argument: "quoted with escapes" or the raw rest of the line.
std::optional<std::string> TextArgument(const std::string& rest) {
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        return Unescape(rest.substr(1, rest.size() - 2));
    }
    if (!rest.empty() && rest.front() == '"') {
        return std::nullopt;
    }
    return rest;
}

} // namespace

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
        case u'\r': out += "\\r"; break;
        case u'\n': out += "\\n"; break;
        case u'\t': out += "\\t"; break;
        case u'"': out += "\\\""; break;
        case u'\\': out += "\\\\"; break;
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
        if (++i >= quoted.size()) {
            return std::nullopt;
        }
        if (quoted[i] != 'u') {
            flush();
        }
        switch (quoted[i]) {
        case 'r': out.push_back('\r'); break;
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case 'u': {
            std::string digits = quoted.substr(i + 1, 4);
            bool hex = digits.size() == 4;
            for (char d : digits) {
                hex = hex && std::isxdigit(static_cast<unsigned char>(d));
            }
            auto code = hex ? ParseNumber("0x" + digits) : std::nullopt;
            if (!code) {
                return std::nullopt;
            }
            units.push_back(static_cast<char16_t>(*code));
            i += 4;
            break;
        }
        default: return std::nullopt;
        }
    }
    flush();
    return out;
}

std::optional<ScriptTime> ParseScriptTime(const std::string& text) {
    // Exactly YYYY-MM-DD hh:mm:ss, digits where the pattern has '9'.
    static constexpr std::string_view kPattern = "9999-99-99 99:99:99";
    if (text.size() != kPattern.size()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        if (kPattern[i] == '9' ? !digit : text[i] != kPattern[i]) {
            return std::nullopt;
        }
    }
    auto number = [&](size_t at, size_t length) { return std::stoi(text.substr(at, length)); };
    ScriptTime time{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (time.month < 1 || time.month > 12 || time.hour > 23 || time.minute > 59 || time.second > 59) {
        return std::nullopt;
    }
    const bool leap = (time.year % 4 == 0 && time.year % 100 != 0) || time.year % 400 == 0;
    const int days = kMonthDays[time.month - 1] + (time.month == 2 && leap ? 1 : 0);
    if (time.day < 1 || time.day > days) {
        return std::nullopt;
    }
    return time;
}

std::optional<int> VirtualKeyFromName(const std::string& name) {
    static const std::map<std::string, int> kNames = {
        {"backspace", 0x08}, {"tab", 0x09},    {"return", 0x0D}, {"enter", 0x0D}, {"shift", 0x10},
        {"ctrl", 0x11},      {"control", 0x11}, {"escape", 0x1B}, {"esc", 0x1B},   {"space", 0x20},
        {"pageup", 0x21},    {"pagedown", 0x22}, {"end", 0x23},   {"home", 0x24},  {"left", 0x25},
        {"up", 0x26},        {"right", 0x27},  {"down", 0x28},   {"delete", 0x2E}, {"del", 0x2E},
        {"capslock", 0x14},
    };
    std::string lower = Lower(name);
    if (auto it = kNames.find(lower); it != kNames.end()) {
        return it->second;
    }
    if (lower.size() >= 2 && lower[0] == 'f') {
        if (auto n = ParseNumber(lower.substr(1)); n && *n >= 1 && *n <= 12) {
            return 0x70 + static_cast<int>(*n) - 1;
        }
    }
    if (lower.size() == 1 && std::isalnum(static_cast<unsigned char>(lower[0]))) {
        return std::toupper(static_cast<unsigned char>(lower[0]));
    }
    if (lower.rfind("0x", 0) == 0) {
        if (auto n = ParseNumber(lower); n && *n > 0 && *n <= 0xFF) {
            return static_cast<int>(*n);
        }
    }
    return std::nullopt;
}

ParseResult ParseScript(const std::string& source) {
    ParseResult result;
    std::istringstream lines(source);
    std::string raw;
    int number = 0;
    auto fail = [&](const std::string& message) {
        result.error = "line " + std::to_string(number) + ": " + message;
        result.commands.clear();
        return result;
    };
    static const std::map<std::string, PenAction> kPen = {
        {"tap", PenAction::Tap}, {"down", PenAction::Down}, {"move", PenAction::Move},
        {"up", PenAction::Up},   {"dbltap", PenAction::DoubleTap},
    };
    auto parsePoint = [&](const std::string& args, Command& command) {
        std::istringstream in(args);
        std::string xs, ys, more;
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
    };

    while (std::getline(lines, raw)) {
        ++number;
        std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == '#') {
            continue;
        }
        auto [verbRaw, rest] = SplitWord(line);
        std::string verb = Lower(verbRaw);
        Command command;
        command.line = number;

        if (verb == "install" || verb == "uninstall" || verb == "boot" || verb == "rotate") {
            if (!rest.empty()) {
                return fail("'" + verb + "' takes no arguments");
            }
            command.kind = verb == "install"     ? CommandKind::Install
                           : verb == "uninstall" ? CommandKind::Uninstall
                           : verb == "boot"      ? CommandKind::Boot
                                                 : CommandKind::Rotate;
        } else if (verb == "run" || verb == "delete") {
            // A path with blanks is written in double quotes.
            std::string path, parameters;
            if (!rest.empty() && rest.front() == '"') {
                size_t close = rest.find('"', 1);
                if (close == std::string::npos) {
                    return fail("the path's quotation mark is not closed");
                }
                path = rest.substr(1, close - 1);
                parameters = TrimBlanks(rest.substr(close + 1));
            } else {
                std::tie(path, parameters) = SplitWord(rest);
            }
            if (path.empty()) {
                return fail("'" + verb + "' needs a device path");
            }
            if (verb == "delete" && !parameters.empty()) {
                return fail("'delete' takes one device path");
            }
            command.kind = verb == "run" ? CommandKind::Run : CommandKind::Delete;
            command.text = path;
            command.extra = parameters;
        } else if (verb == "sip") {
            auto [what, args] = SplitWord(rest);
            what = Lower(what);
            if (what == "show" || what == "hide") {
                if (!args.empty()) {
                    return fail("'sip " + what + "' takes no arguments");
                }
                command.kind = what == "show" ? CommandKind::SipShow : CommandKind::SipHide;
            } else if (what == "select") {
                if (args.empty()) {
                    return fail("'sip select' needs a class identifier");
                }
                command.kind = CommandKind::SipSelect;
                command.text = args;
            } else if (auto pen = kPen.find(what); pen != kPen.end() && pen->second != PenAction::DoubleTap) {
                command.kind = CommandKind::SipPen;
                command.pen = pen->second;
                if (!parsePoint(args, command)) {
                    return fail("'sip " + what + "' needs X Y");
                }
            } else {
                return fail("unknown sip command '" + what + "'");
            }
        } else if (auto pen = kPen.find(verb); pen != kPen.end()) {
            command.kind = CommandKind::ScreenPen;
            command.pen = pen->second;
            if (!parsePoint(rest, command)) {
                return fail("'" + verb + "' needs X Y");
            }
        } else if (verb == "wait") {
            auto ms = ParseNumber(rest);
            if (!ms || *ms < 0 || *ms > std::numeric_limits<uint32_t>::max()) {
                return fail("'wait' needs a number of milliseconds");
            }
            command.kind = CommandKind::Wait;
            command.number = *ms;
        } else if (verb == "key") {
            auto vk = VirtualKeyFromName(rest);
            if (!vk) {
                return fail("unknown key '" + rest + "'");
            }
            command.kind = CommandKind::Key;
            command.number = *vk;
        } else if (verb == "type") {
            auto text = TextArgument(rest);
            if (!text || text->empty()) {
                return fail("'type' needs a text");
            }
            command.kind = CommandKind::Type;
            command.text = *text;
        } else if (verb == "answer") {
            std::string answer = Lower(rest);
            if (answer != "ok" && answer != "yes" && answer != "no" && answer != "cancel") {
                return fail("'answer' takes ok, yes, no or cancel");
            }
            command.kind = CommandKind::Answer;
            command.text = answer;
        } else if (verb == "clipboard") {
            std::string lower = Lower(rest);
            if (lower == "busy") {
                command.kind = CommandKind::ClipboardBusy;
            } else if (lower == "free") {
                command.kind = CommandKind::ClipboardFree;
            } else {
                auto text = TextArgument(rest);
                if (!text) {
                    return fail("bad clipboard text");
                }
                command.kind = CommandKind::ClipboardSet;
                command.text = *text;
            }
        } else if (verb == "shot") {
            if (rest.empty()) {
                return fail("'shot' needs a file name");
            }
            command.kind = CommandKind::Shot;
            command.text = rest;
        } else if (verb == "print") {
            std::string what = Lower(rest);
            if (what != "text" && what != "log" && what != "boxes" && what != "sounds" && what != "clipboard" &&
                what != "windows") {
                return fail("'print' takes text, log, boxes, sounds, clipboard or windows");
            }
            command.kind = CommandKind::Print;
            command.text = what;
        } else if (verb == "expect") {
            auto [what, args] = SplitWord(rest);
            what = Lower(what);
            if (what == "shot") {
                if (args.empty() || args.find_first_of("/\\") != std::string::npos || args.find("..") != std::string::npos) {
                    return fail("'expect shot' needs the file name of a reference screenshot");
                }
                command.kind = CommandKind::ExpectShot;
                command.text = args;
                result.commands.push_back(std::move(command));
                continue;
            }
            if (what == "file" || what == "nofile") {
                // A device path: backslashes are its own, not escapes.
                bool quoted = args.size() >= 2 && args.front() == '"' && args.back() == '"';
                command.text = quoted ? args.substr(1, args.size() - 2) : args;
                if (command.text.empty()) {
                    return fail("'expect " + what + "' needs a device path");
                }
                command.kind = what == "file" ? CommandKind::ExpectFile : CommandKind::ExpectNoFile;
                result.commands.push_back(std::move(command));
                continue;
            }
            if (args.size() < 2 || args.front() != '"' || args.back() != '"') {
                return fail("'expect " + what + "' needs a quoted text");
            }
            auto text = Unescape(args.substr(1, args.size() - 2));
            if (!text) {
                return fail("bad escape in the expected text");
            }
            command.text = *text;
            if (what == "text") {
                command.kind = CommandKind::ExpectText;
            } else if (what == "log") {
                command.kind = CommandKind::ExpectLog;
            } else if (what == "box") {
                command.kind = CommandKind::ExpectBox;
            } else if (what == "sound") {
                command.kind = CommandKind::ExpectSound;
            } else if (what == "clipboard") {
                command.kind = CommandKind::ExpectClipboard;

            } else {
                return fail("unknown expectation '" + what + "'");
            }
        } else if (verb == "time") {
            if (!ParseScriptTime(rest)) {
                return fail("'time' needs a date and time YYYY-MM-DD hh:mm:ss");
            }
            command.kind = CommandKind::Time;
            command.text = rest;
        } else if (verb == "select") {
            std::istringstream in(rest);
            std::string startText, endText, more;
            in >> startText >> endText >> more;
            auto start = ParseNumber(startText);
            auto end = ParseNumber(endText);
            auto position = [](std::optional<long long> n) { return n && *n >= 0 && *n <= (1 << 20); };
            if (!position(start) || !position(end) || !more.empty()) {
                return fail("'select' needs START END, two character positions");
            }
            command.kind = CommandKind::Select;
            command.x = static_cast<int>(*start);
            command.y = static_cast<int>(*end);
        } else if (verb == "clear") {
            if (Lower(rest) != "log") {
                return fail("'clear' takes log");
            }
            command.kind = CommandKind::ClearLog;
        } else {
            return fail("unknown command '" + verbRaw + "'");
        }
        result.commands.push_back(std::move(command));
    }
    return result;
}

} // namespace device
