// The quillet-date command line: Gregorian and lunar conversions and the
// date arithmetic of DateTime, one answer a line. Bad arguments print the
// usage to the error stream and give exit code 2; --help prints it to the
// output stream, with exit code 0.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

namespace quillet {

constexpr int kUsageExitCode = 2;

// arguments excludes the program name.
int RunDateCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error);

} // namespace quillet
