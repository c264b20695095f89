// Writes a described skin into a folder: the skin file NAME.sip and, for
// every face and strip, NAME_FILE.png at the 240 x 80 design size and
// NAME_FILE_VGA.PNG at twice that size, which is the name the keyboard
// derives for high-resolution screens.
#pragma once

#include "PngFile.h"
#include "SkinDescription.h"

#include <filesystem>
#include <string>

namespace skingen {

// The text of the skin file (colour lines, then picture lines).
std::string SkinFileText(const SkinDescription& skin, const std::string& source);

// The picture file name of an element at scale 1 or 2.
std::string PictureName(const SkinDescription& skin, const std::string& file, int scale);

// Writes the skin's pictures drawn at `factor` (whole or fractional) into
// a folder, under the names of the pictures at scale `nameScale` (1 or 2).
// Empty on success, else what went wrong.
std::string WritePictures(const SkinDescription& skin, const std::filesystem::path& fontPath, double factor,
                          const std::filesystem::path& outputFolder, int nameScale,
                          PngCompression compression);

// Empty on success, else what went wrong.
std::string WriteSkin(const SkinDescription& skin, const std::string& source,
                      const std::filesystem::path& fontPath, const std::filesystem::path& outputFolder);

} // namespace skingen
