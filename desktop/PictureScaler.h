// Scales a skin picture that comes only as a picture (a user's own skin,
// without a description to draw it from) to another size: area averaging
// where it shrinks, bilinear where it grows, each axis on its own. A
// picture of `cells` equal columns (a face's up and down halves, a strip's
// frames) is scaled cell by cell, so that no cell takes colour from its
// neighbour. A colour-keyed picture (a strip on magenta) is scaled by its
// opaque pixels alone: a pixel stays magenta where less than half of what
// it covers is opaque, and no opaque pixel comes out magenta.
#pragma once

#include "platform/Bitmap.h"

#include <cstdint>

namespace desktop {

struct ScaledSize {
    int32_t cellWidth = 0; // each of the cells
    int32_t height = 0;
};

// `pictureWidth` is the picture's own width (its bitmap may be wider).
platform::Bitmap ScalePicture(const platform::Bitmap& source, int32_t pictureWidth, int32_t cells,
                              ScaledSize size, bool keyed);

} // namespace desktop
