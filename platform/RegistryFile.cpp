#include "platform/RegistryFile.h"

#include "platform/RegistryNode.h"

#include <algorithm>
#include <cstdio>

namespace platform {

namespace {

constexpr std::string_view kFileHeader = "Windows Registry Editor Version 5.00";
constexpr size_t kMaxValueNameLength = 16383;
// A hex list may hold exactly 1048576 bytes; ParseHexList refuses the list at the next one.
constexpr size_t kMaxValueSize = 1 << 20;
// Bounds the messages only; problemCount goes on counting past it.
constexpr size_t kMaxProblemsKept = 10;

// Escapes backslash and quote, the two escapes TakeQuoted knows, so C:\a becomes "C:\\a". Working
// on single UTF-8 bytes is sound because the bytes of a longer sequence are all 0x80 or above and
// cannot look like either character.
std::string QuoteText(TextView text) {
    std::string out = "\"";
    for (char c : ToUtf8(text)) {
        if (c == '\\' || c == '"') {
            out.push_back('\\');
        }
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

// Writes two digits per byte with commas between, so the bytes 10 and 255 give 0a,ff; no bytes
// give an empty list, which ParseHexList reads back as such.
void AppendHexList(std::string& out, const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0) {
            out.push_back(',');
        }
        out.push_back(kDigits[bytes[i] >> 4]);
        out.push_back(kDigits[bytes[i] & 0xF]);
    }
}

std::string_view Trim(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    // The carriage return is dropped at the end only, so files with CRLF line ends read like those
    // with LF.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// Reads a quoted text at the start of `line` and removes it; nullopt when
// it is not one.
std::optional<Text> TakeQuoted(std::string_view& line) {
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    // Most texts have no escape: they are converted straight from the line.
    size_t close = 1;
    while (close < line.size() && line[close] != '"' && line[close] != '\\') {
        ++close;
    }
    if (close < line.size() && line[close] == '"') {
        Text text = FromUtf8(line.substr(1, close - 1));
        line.remove_prefix(close + 1);
        return text;
    }
    std::string utf8(line.substr(1, close - 1));
    for (size_t i = close; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            line.remove_prefix(i + 1);
            return FromUtf8(utf8);
        }
        if (c == '\\') {
            if (i + 1 >= line.size() || (line[i + 1] != '\\' && line[i + 1] != '"')) {
                return std::nullopt;
            }
            c = line[++i];
        }
        utf8.push_back(c);
    }
    return std::nullopt;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Callers pass a `maxDigits` of 8 at most, which is what keeps `value` within 32 bits. Fewer
// digits are fine, so "a" reads as 10.
std::optional<uint32_t> ParseHexNumber(std::string_view text, size_t maxDigits) {
    if (text.empty() || text.size() > maxDigits) {
        return std::nullopt;
    }
    uint32_t value = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

std::optional<std::vector<uint8_t>> ParseHexList(std::string_view text) {
    std::vector<uint8_t> bytes;
    if (text.empty()) {
        return bytes;
    }
    size_t start = 0;
    for (;;) {
        size_t end = text.find(',', start);
        auto byte =
            ParseHexNumber(Trim(text.substr(start, end == std::string_view::npos ? end : end - start)), 2);
        // An empty item has no digits and fails here, so "01,,02" and "01," are refused rather
        // than shortened.
        if (!byte || bytes.size() >= kMaxValueSize) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<uint8_t>(*byte));
        if (end == std::string_view::npos) {
            return bytes;
        }
        start = end + 1;
    }
}

struct ParsedValue {
    uint32_t type;
    std::vector<uint8_t> data;
};

// The right-hand side of a value line: "text", dword:N, hex:..., hex(N):...
std::optional<ParsedValue> ParseValueData(std::string_view text) {
    if (!text.empty() && text.front() == '"') {
        auto quoted = TakeQuoted(text);
        // Anything left behind the closing quote makes the value unreadable.
        if (!quoted || !text.empty()) {
            return std::nullopt;
        }
        return ParsedValue{registry_type::String, RegistryTextBytes(*quoted)};
    }
    if (text.starts_with("dword:")) {
        auto number = ParseHexNumber(text.substr(6), 8);
        if (!number) {
            return std::nullopt;
        }
        std::vector<uint8_t> bytes(4);
        // Lowest byte first whatever the machine's own order: dword:00000102 is stored as 02 01 00
        // 00. AppendValue puts the bytes together the same way.
        for (size_t i = 0; i < 4; ++i) {
            bytes[i] = static_cast<uint8_t>(*number >> (8 * i));
        }
        return ParsedValue{registry_type::Number, std::move(bytes)};
    }
    uint32_t type = registry_type::Binary;
    // Tested before plain "hex", which would match this form too. The type inside is hexadecimal,
    // so hex(10) means type 16.
    if (text.starts_with("hex(")) {
        size_t close = text.find(')');
        auto number =
            close == std::string_view::npos ? std::nullopt : ParseHexNumber(text.substr(4, close - 4), 8);
        if (!number) {
            return std::nullopt;
        }
        type = *number;
        text.remove_prefix(close + 1);
    } else if (text.starts_with("hex")) {
        text.remove_prefix(3);
    } else {
        return std::nullopt;
    }
    if (text.empty() || text.front() != ':') {
        return std::nullopt;
    }
    auto bytes = ParseHexList(text.substr(1));
    if (!bytes) {
        return std::nullopt;
    }
    // A text, number or binary value takes its usual form when that loses
    // nothing (a text may gain its terminating zero); any other value is
    // kept as the file gives it.
    auto stored = NormaliseRegistryValue(type, bytes->data(), bytes->size());
    // The size test has to come first: std::equal reads as many bytes of `stored` as `bytes`
    // holds.
    if (stored && stored->size() >= bytes->size() &&
        std::equal(bytes->begin(), bytes->end(), stored->begin())) {
        return ParsedValue{type, std::move(*stored)};
    }
    return ParsedValue{type, std::move(*bytes)};
}

// Names in a section line may be longer than the registry's calls allow,
// so that no key of a file is lost.
bool IsValidSectionName(TextView name) {
    return !name.empty() && IsCleanRegistryText(name);
}

void AppendValue(std::string& out, const Registry::Node::Value& value) {
    out += value.name.empty() ? std::string("@") : QuoteText(value.name);
    out += '=';
    if (value.type == registry_type::String) {
        Text text = RegistryTextOfBytes(value.data.data(), value.data.size());
        // The quoted form is used only if reading it would give back the same bytes. Other string
        // data, such as text without its terminating zero, falls through to hex(1): and is kept
        // byte for byte.
        if (IsCleanRegistryText(text) && RegistryTextBytes(text) == value.data) {
            out += QuoteText(text);
            return;
        }
    }
    // A number of any other size cannot be a dword and is written as hex(4): instead.
    if (value.type == registry_type::Number && value.data.size() == 4) {
        char digits[16];
        uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                          (static_cast<uint32_t>(value.data[3]) << 24);
        std::snprintf(digits, sizeof digits, "dword:%08x", number);
        out += digits;
        return;
    }
    if (value.type == registry_type::Binary) {
        out += "hex:";
    } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", value.type);
        out += prefix;
    }
    AppendHexList(out, value.data);
}

} // namespace

RegistryFileContents RegistryFile::Read(std::string_view text) {
    RegistryFileContents contents;
    for (TextView name : kRootNames) {
        auto root = std::make_shared<Registry::Node>();
        root->name = Text(name);
        contents.roots.push_back(std::move(root));
    }
    size_t lineNumber = 0;
    auto problem = [&](const std::string& what) {
        if (contents.problems.size() < kMaxProblemsKept) {
            contents.problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
        }
        ++contents.problemCount;
    };
    Registry::Node* section = nullptr;
    bool inBadSection = false;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = Trim(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (line.empty() || line.front() == ';' || line == kFileHeader) {
            continue;
        }
        if (line.starts_with('[')) {
            section = nullptr;
            inBadSection = true;
            if (!line.ends_with(']') || line.size() < 2) {
                problem("a key line without its closing bracket");
                continue;
            }
            Text path = FromUtf8(line.substr(1, line.size() - 2));
            size_t split = path.find(u'\\');
            TextView rootName = TextView(path).substr(0, split);
            Registry::Node* root = nullptr;
            for (size_t i = 0; i < contents.roots.size() && !root; ++i) {
                if (SameFoldedName(rootName, kRootNames[i])) {
                    root = contents.roots[i].get();
                }
            }
            if (!root) {
                problem("no root key " + ToUtf8(rootName));
                continue;
            }
            std::optional<std::vector<TextView>> parts;
            if (split != Text::npos) {
                parts = SplitRegistryPath(TextView(path).substr(split + 1), IsValidSectionName);
                if (!parts) {
                    problem("a key path with an empty or unreadable name");
                    continue;
                }
                if (parts->size() > kMaxDepth) {
                    problem("a key deeper than " + std::to_string(kMaxDepth) + " levels");
                    continue;
                }
            }
            section = root;
            for (size_t i = 0; parts && i < parts->size(); ++i) {
                section = section->ChildForReading((*parts)[i]);
            }
            inBadSection = false;
            continue;
        }
        if (!section) {
            // The lines of a refused key were counted with the key.
            if (!inBadSection) {
                problem("a line outside any key");
            }
            continue;
        }
        std::optional<Text> name = Text();
        if (line.front() == '@') {
            line.remove_prefix(1);
        } else {
            name = TakeQuoted(line);
        }
        if (!name || name->size() > kMaxValueNameLength || !IsCleanRegistryText(*name) || line.empty() ||
            line.front() != '=') {
            problem("not a value line");
            continue;
        }
        auto value = ParseValueData(line.substr(1));
        if (!value) {
            problem("the value " + ToUtf8(*name) + " cannot be read");
            continue;
        }
        section->StoreValue(*name, value->type, std::move(value->data));
    }
    for (const auto& root : contents.roots) {
        root->FinishReading();
    }
    return contents;
}

// `pending` is a stack of plain pointers; `roots` keeps the nodes alive, and the tree must not
// change during the walk.
std::string RegistryFile::Write(const std::vector<std::shared_ptr<Registry::Node>>& roots) {
    std::string out(kFileHeader);
    out += '\n';
    // Depth first in name order, without recursion.
    std::vector<const Registry::Node*> pending;
    // Pushed in reverse so that the first root is popped first. The children below are pushed the
    // same way, so with A and B everything under A is written before B.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        pending.push_back(it->get());
    }
    while (!pending.empty()) {
        const Registry::Node* node = pending.back();
        pending.pop_back();
        // A key without values still gets its section, or it would be gone after the next read. An
        // empty root needs none, because Read makes the roots itself.
        if (node->parent || !node->values.empty()) {
            out += "\n[";
            out += ToUtf8(node->FullPath());
            out += "]\n";
            for (const auto& value : node->values) {
                AppendValue(out, value);
                out += '\n';
            }
        }
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) {
            pending.push_back(it->get());
        }
    }
    return out;
}

} // namespace platform
