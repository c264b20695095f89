/*
 * Looks an abbreviation up by scanning the autotext bytes line by line until the first match, so
 * an earlier entry hides later ones of the same name.
 */
#include "tarn/TarnAutotext.h"

#include "tarn/DeviceFile.h"

namespace tarn {

using platform::Text;
using platform::TextView;

std::optional<Text> FindTarnAutotext(std::string_view fileBytes, TextView abbreviation) {
    WideLineReader reader(fileBytes);
    while (!reader.AtEnd()) {
        bool complete = false;
        const Text line = reader.Next(kMaxAutotextLine, complete);
        // Text from the first NUL onwards is ignored; without one, find gives npos and the whole
        // line stays.
        const TextView view = TextView(line).substr(0, line.find(u'\0'));
        const size_t colon = view.find(u':');
        if (colon == TextView::npos) {
            continue;
        }
        // The name is not trimmed, so "brb :text" does not match "brb".
        if (platform::EqualsIgnoringCase(view.substr(0, colon), abbreviation)) {
            return Text(TrimmedEnd(view.substr(colon + 1)));
        }
    }
    return std::nullopt;
}

std::optional<Text> LookUpTarnAutotext(TextView abbreviation) {
    std::optional<std::string> bytes = ReadDeviceFile(kTarnAutotextPath, file_limit::Autotext);
    if (!bytes) {
        return std::nullopt;
    }
    return FindTarnAutotext(*bytes, abbreviation);
}

} // namespace tarn
