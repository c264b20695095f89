#include "quillet/keyboard/Autotext.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "quillet/host/ModuleState.h"
#include "quillet/keyboard/KeySender.h"

namespace quillet {

using platform::Text;
using platform::TextView;

namespace {

constexpr char16_t kMarker = 0x0006;
// Larger autotext files are refused as damaged.
constexpr uint64_t kMaxFileSize = 4 << 20;

// ASCII and Latin-1 letters, which is what the lists hold.
char16_t Fold(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) {
        return static_cast<char16_t>(c + 0x20);
    }
    return c;
}

bool EndsWithIgnoringCase(TextView text, TextView tail) {
    if (tail.size() > text.size()) {
        return false;
    }
    const TextView end = text.substr(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        if (Fold(end[i]) != Fold(tail[i])) {
            return false;
        }
    }
    return true;
}

bool IsTrailing(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

} // namespace

std::optional<AutotextEntry> FindAutotext(std::string_view fileBytes, TextView recentText) {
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
        if (marker == Text::npos) {
            continue;
        }
        const TextView abbreviation = TextView(line).substr(0, marker);
        if (!EndsWithIgnoringCase(recentText, abbreviation)) {
            continue;
        }
        TextView expansion = TextView(line).substr(marker + 1);
        while (!expansion.empty() && IsTrailing(expansion.back())) {
            expansion.remove_suffix(1);
        }
        return AutotextEntry{Text(abbreviation), Text(expansion)};
    }
    return std::nullopt;
}

Text AutotextPath() {
    return InstallFolder() + u"\\autotext.aut";
}

void ExpandAutotext(KeySender& sender) {
    const skin::Preferences& preferences = ModulePreferences();
    if (sender.autotext() != 1 || preferences.AutotextOn == 0) {
        return;
    }
    const std::optional<std::string> bytes =
        platform::Device::Current().files().ReadFile(AutotextPath(), kMaxFileSize);
    if (!bytes) {
        return;
    }
    std::optional<AutotextEntry> entry = FindAutotext(*bytes, sender.recentText());
    if (!entry || entry->expansion.empty()) {
        return;
    }
    if (preferences.AutotextSpace != 0) {
        entry->expansion.push_back(u' ');
    }
    for (size_t i = 0; i < entry->abbreviation.size(); ++i) {
        sender.SendBackspace();
    }
    sender.SendText(entry->expansion);
}

} // namespace quillet
