#include "quillet/keyboard/Autotext.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "quillet/keyboard/KeySender.h"
#include "quillet/keyboard/KeyboardContext.h"

namespace quillet {

using platform::Text;
using platform::TextView;

std::optional<AutotextEntry> FindAutotext(std::string_view fileBytes, TextView recentText) {
    for (AutotextEntry& entry : skin::ReadAutotext(fileBytes)) {
        if (platform::EndsWithIgnoringCase(recentText, entry.abbreviation)) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

void ExpandAutotext(KeySender& sender) {
    const skin::Preferences& preferences = ModulePreferences();
    if (sender.autotext() != 1 || preferences.AutotextOn == 0) {
        return;
    }
    const std::optional<std::string> bytes =
        platform::Device::Current().files().ReadFile(skin::AutotextPath(), skin::kMaxAutotextFile);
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
