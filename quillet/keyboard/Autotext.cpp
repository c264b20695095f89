#include "quillet/keyboard/Autotext.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "quillet/keyboard/KeySender.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "skin/ModuleValues.h"

namespace quillet {

using platform::Text;
using platform::TextView;

namespace {

constexpr char16_t kMarker = 0x0006;
// Larger autotext files are refused as damaged.
constexpr uint64_t kMaxFileSize = 4 << 20;

bool IsControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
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
        // An entry without an abbreviation would expand after every word.
        const TextView abbreviation = TextView(line).substr(0, marker);
        if (abbreviation.empty() || !platform::EndsWithIgnoringCase(recentText, abbreviation)) {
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
        return AutotextEntry{Text(abbreviation), kept};
    }
    return std::nullopt;
}

Text AutotextPath() {
    return skin::Module().InstallFolder + u"\\autotext.aut";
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
