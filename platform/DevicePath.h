// The text of device paths ("\\Windows\\Quillet.dll", either slash
// accepted): what a path may hold and how it splits into parts, without
// looking at any file.
#pragma once

#include "platform/Text.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace platform::device_path {

// The device's limit on a whole path, in characters.
constexpr size_t kMaxLength = 260;

bool IsSeparator(char16_t c);
bool IsWildcard(char16_t c);
// Characters that no device file name can hold (':' among them, so drive
// letters fail).
bool IsForbidden(char16_t c);

// The parts of a device path; nullopt for a path no file can have (too
// long, a forbidden character, a ".." part). "." and empty parts are
// skipped. Wildcards are let through only in the last part, and only when
// asked for.
std::optional<std::vector<Text>> Split(TextView path, bool wildcardsInLast);

// The device path of the folder holding `path` ("\\a\\b" -> "\\a"); "\\" for
// a path directly below the root.
Text ParentOf(TextView path);

} // namespace platform::device_path
