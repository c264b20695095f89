/*
 * Appends entries to two lists and searches them from the front, so the order of the Add calls
 * decides which duplicate wins.
 */
#include "skin/SkinTable.h"

namespace skin {

using platform::Color;
using platform::Text;
using platform::TextView;

void SkinTable::AddPicture(Text element, SkinPictureEntry entry) {
    pictures_.emplace_back(std::move(element), std::move(entry));
}

void SkinTable::AddColour(Text element, Color colour) {
    colours_.emplace_back(std::move(element), colour);
}

const SkinPictureEntry* SkinTable::FindPicture(TextView element) const {
    for (const auto& [name, entry] : pictures_) {
        if (platform::EqualsIgnoringCase(name, element)) {
            // Points into the vector, so a later AddPicture may invalidate it; finish filling the
            // table before keeping such pointers.
            return &entry;
        }
    }
    return nullptr;
}

std::optional<Color> SkinTable::FindColour(TextView element) const {
    for (const auto& [name, colour] : colours_) {
        if (platform::EqualsIgnoringCase(name, element)) {
            return colour;
        }
    }
    return std::nullopt;
}

} // namespace skin
