// Reads keyboard layouts from the system's XKB data (xkeyboard-config)
// through libxkbcommon: the characters a layout and variant type on the
// alphabet keyboard's layout keys, with the evdev rules and a pc105 model.
#pragma once

#include "LayoutKeys.h"

#include <optional>
#include <string>

struct xkb_context;

namespace xkblang {

class XkbLayoutReader {
  public:
    // Reads the XKB data below `includePath`, or the system's when empty.
    explicit XkbLayoutReader(const std::string& includePath = {});
    ~XkbLayoutReader();
    XkbLayoutReader(const XkbLayoutReader&) = delete;
    XkbLayoutReader& operator=(const XkbLayoutReader&) = delete;

    // nullopt when the layout (an empty variant: the layout's own) does not
    // compile.
    std::optional<LayoutKeys> Read(const std::string& layout, const std::string& variant) const;

  private:
    xkb_context* context_ = nullptr;
};

} // namespace xkblang
