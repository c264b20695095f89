#include "skin/AutotextFile.h"

#include "skin/ModuleValues.h"

#include <algorithm>

namespace skin {

namespace {

using platform::Text;
using platform::TextView;

constexpr char16_t kMarker = 0x0006;

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

bool IsTrailing(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

void AppendUnit(std::string& bytes, char16_t c) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
}

} // namespace

std::vector<AutotextEntry> ReadAutotext(std::string_view fileBytes) {
    std::vector<AutotextEntry> entries;
    const size_t characters = fileBytes.size() / 2;
    size_t at = 0;
    Text line;
    while (at < characters) {
        line.clear();
        while (at < characters && line.size() < kMaxAutotextLine) {
            const auto low = static_cast<unsigned char>(fileBytes[2 * at]);
            const auto high = static_cast<unsigned char>(fileBytes[2 * at + 1]);
            const auto c = static_cast<char16_t>(low | (high << 8));
            ++at;
            line.push_back(c);
            if (c == u'\n') {
                break;
            }
        }
        const size_t marker = line.find(kMarker);
        // An entry without an abbreviation would expand after every word.
        if (marker == Text::npos || marker == 0) {
            continue;
        }
        TextView expansion = TextView(line).substr(marker + 1);
        while (!expansion.empty() && IsTrailing(expansion.back())) {
            expansion.remove_suffix(1);
        }
        // Control characters would reach the program as keys (a backspace
        // deletes earlier text), so they are left out.
        Text kept;
        for (char16_t c : expansion) {
            if (!IsControl(c)) {
                kept.push_back(c);
            }
        }
        entries.push_back({line.substr(0, marker), kept});
    }
    return entries;
}

bool CanWriteAutotext(const AutotextEntry& entry, std::string& error) {
    const auto hasControl = [](TextView text) { return std::any_of(text.begin(), text.end(), IsControl); };
    const auto endsBlank = [](TextView text) { return !text.empty() && IsTrailing(text.back()); };
    const std::string shown = platform::ToUtf8(entry.abbreviation);
    if (entry.abbreviation.empty()) {
        error = "an abbreviation is empty";
    } else if (hasControl(entry.abbreviation) || endsBlank(entry.abbreviation)) {
        error = "the abbreviation '" + shown + "' has a control character or ends in a blank";
    } else if (hasControl(entry.expansion) || endsBlank(entry.expansion)) {
        error = "the expansion of '" + shown + "' has a control character or ends in a blank";
    } else if (entry.abbreviation.size() + 1 + entry.expansion.size() + 2 > kMaxAutotextLine) {
        error = "the expansion of '" + shown + "' is too long (" + std::to_string(kMaxAutotextLine - 3) +
                " characters with its abbreviation at most)";
    } else {
        return true;
    }
    return false;
}

std::string WriteAutotext(const std::vector<AutotextEntry>& entries) {
    std::string bytes;
    for (const AutotextEntry& entry : entries) {
        for (char16_t c : entry.abbreviation) {
            AppendUnit(bytes, c);
        }
        AppendUnit(bytes, kMarker);
        for (char16_t c : entry.expansion) {
            AppendUnit(bytes, c);
        }
        AppendUnit(bytes, u'\r');
        AppendUnit(bytes, u'\n');
    }
    return bytes;
}

Text AutotextPath() {
    return Module().InstallFolder + u"\\autotext.aut";
}

} // namespace skin
