// The layouts and variants the system's XKB rules list (evdev.xml, without
// the exotic ones), read through libxkbregistry.
#pragma once

#include <string>
#include <vector>

namespace xkblang {

struct LayoutName {
    std::string layout;  // "de"
    std::string variant; // "neo"; empty for the layout itself
    std::string brief;   // the short label ("de"), the layout's when the variant has none
};

// Empty when the rules cannot be read. `includePath` as for
// XkbLayoutReader.
std::vector<LayoutName> ListLayouts(const std::string& includePath = {});

} // namespace xkblang
