// The library's own resources: the two soft-input-panel button pictures,
// made from tables compiled into the library. Bitmap 133 is 16 x 16 pixels
// (the narrow button), 134 is 32 x 32 (the wide one); both are 24-bit and
// use black as their mask colour.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>
#include <optional>

namespace quillet {

constexpr uint32_t kNarrowButtonBitmap = 133;
constexpr uint32_t kWideButtonBitmap = 134;

// The bitmap with the resource number, or nullopt for an unknown number.
std::optional<platform::Bitmap> LoadBitmapResource(uint32_t id);

} // namespace quillet
