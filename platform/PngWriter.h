// Writes a bitmap as an 8-bit RGB PNG (screenshots). The file is written
// beside the target under a temporary name and renamed over it, so a
// failed write never leaves a partial file. Returns false on any failure.
#pragma once

#include "platform/Bitmap.h"

#include <filesystem>

namespace platform {

bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path);

} // namespace platform
