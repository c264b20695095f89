// The pictures and colours of one skin file, read once, in file order: a
// look-up gives what the first line naming the element gave, names compared
// without regard to case, as SkinFile's own look-ups do.
#pragma once

#include "platform/Color.h"
#include "platform/Text.h"
#include "skin/SkinPictureEntry.h"

#include <optional>
#include <utility>
#include <vector>

namespace skin {

class SkinTable {
  public:
    void AddPicture(platform::Text element, SkinPictureEntry entry);
    void AddColour(platform::Text element, platform::Color colour);

    const SkinPictureEntry* FindPicture(platform::TextView element) const;
    std::optional<platform::Color> FindColour(platform::TextView element) const;
    // Every picture line, in file order.
    const std::vector<std::pair<platform::Text, SkinPictureEntry>>& Pictures() const { return pictures_; }

  private:
    std::vector<std::pair<platform::Text, SkinPictureEntry>> pictures_;
    std::vector<std::pair<platform::Text, platform::Color>> colours_;
};

} // namespace skin
