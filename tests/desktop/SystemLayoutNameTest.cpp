#include "desktop/SystemLayoutName.h"

#include <gtest/gtest.h>

namespace desktop {
namespace {

using namespace std::string_view_literals;

TEST(SystemLayoutName, EachGroupNamesItsLayoutAndVariant) {
    const struct {
        std::string_view rules;
        int group;
        const char* language;
    } cases[] = {
        {"evdev\0pc105\0us\0\0\0"sv, 0, "us"},
        {"evdev\0pc105\0us,ru\0,phonetic\0grp:alt_shift_toggle\0"sv, 0, "us"},
        {"evdev\0pc105\0us,ru\0,phonetic\0grp:alt_shift_toggle\0"sv, 1, "ru-phonetic"},
        {"evdev\0pc105\0de,us\0neo,dvorak\0\0"sv, 1, "us-dvorak"},
        // Fewer variants than layouts: the rest are the layouts themselves.
        {"evdev\0pc105\0fr,ara,il\0bepo\0\0"sv, 2, "il"},
        // A group beyond the list, or no list at all.
        {"evdev\0pc105\0us,ru\0\0\0"sv, 2, ""},
        {"evdev\0pc105\0us\0\0\0"sv, -1, ""},
        {""sv, 0, ""},
        {"evdev\0pc105\0"sv, 0, ""},
        // Names that would leave the language folder are no names.
        {"evdev\0pc105\0../x\0\0\0"sv, 0, ""},
        {"evdev\0pc105\0us\0a\\b\0\0"sv, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LanguageOfXkbGroup(c.rules, c.group), c.language) << c.group;
    }
}

} // namespace
} // namespace desktop
