// The language named after the system's current keyboard layout, as the
// languages written from the system's layouts are named: "ru",
// "ru-phonetic", "us-dvorak", "us" (the hand-made "US" answers to it).
#pragma once

#include <string>
#include <string_view>

namespace desktop {

// From the X server's XKB rules names (the root window's
// _XKB_RULES_NAMES: rules, model, layouts, variants and options, each
// ended by a zero byte; layouts and variants are lists by group, "us,ru"
// and ",phonetic") and the current group. Empty when the group has no
// layout or a name that is not a plain word.
std::string LanguageOfXkbGroup(std::string_view rulesNames, int group);

} // namespace desktop
