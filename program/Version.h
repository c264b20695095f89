// The version every program reports on --version.
#pragma once

#include <string>
#include <string_view>

namespace program {

// The project's version, with the git description of the checkout it was
// built from when there was one: "1.0.0 (git 1666f17-dirty)".
std::string_view VersionText();

// The line --version prints: "quillet-calc 1.0.0 (git 1666f17)\n".
std::string VersionLine(std::string_view program);

} // namespace program
