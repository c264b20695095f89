/*
 * Turns the X keyboard rules text, fields parted by null bytes, into a name such as
 * "de-nodeadkeys" for one layout group. LanguageOfXkbGroup splits the text into fields, then the
 * layout and variant fields at commas, and joins the entries at the group's position.
 */
#include "desktop/SystemLayoutName.h"

#include <algorithm>
#include <vector>

namespace desktop {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // Empty parts are kept, so positions in the two lists still match: ",nodeadkeys" gives an
        // empty variant for group 0 and "nodeadkeys" for group 1.
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// Layout and variant names go into file names: only letters, digits, '_'
// and '-'.
bool IsPlainName(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-';
    });
}

} // namespace

std::string LanguageOfXkbGroup(std::string_view rulesNames, int group) {
    std::vector<std::string_view> fields = Split(rulesNames, '\0');
    if (fields.size() < 4 || group < 0) {
        return {};
    }
    std::vector<std::string_view> layouts = Split(fields[2], ',');
    std::vector<std::string_view> variants = Split(fields[3], ',');
    const auto index = static_cast<size_t>(group);
    if (index >= layouts.size() || layouts[index].empty()) {
        return {};
    }
    std::string_view layout = layouts[index];
    // The variant list may be shorter than the layout list; a missing entry counts as no variant.
    std::string_view variant = index < variants.size() ? variants[index] : std::string_view();
    // An empty variant passes this check; an empty layout was turned away above.
    if (!IsPlainName(layout) || !IsPlainName(variant)) {
        return {};
    }
    return std::string(layout) + (variant.empty() ? "" : "-" + std::string(variant));
}

} // namespace desktop
