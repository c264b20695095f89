// Configuration steps that every panel of the SIP window and the function
// host shares.
#pragma once

#include "quillet/keyboard/KeyPanel.h"
#include "skin/Preferences.h"

#include <cstdint>
#include <span>

namespace quillet {

// Adds the strips, then the faces, named by the skin elements, from the
// current skin; 1 when every picture loaded, else 0.
int32_t AddPanelPictures(KeyPanel& panel, std::span<const char16_t* const> strips,
                         std::span<const char16_t* const> faces);

// 1000 / RepeatRate; a rate below 1 (a damaged file) counts as 1.
int32_t RepeatInterval(const skin::Preferences& preferences);

} // namespace quillet
