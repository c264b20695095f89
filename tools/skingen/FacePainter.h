// Draws a key face: the normal look in the left half, the pressed look in
// the right half. The middle columns of each half are uniform across, so the
// panels' three-part stretch can widen a face without seams. The bottom
// border is twice as thick as the others, so a key one row shorter than the
// face still shows a bottom edge.
#pragma once

#include "Canvas.h"
#include "SkinDescription.h"

namespace skingen {

Canvas PaintFace(const FaceSpec& face, const SkinDescription& skin, double factor);

} // namespace skingen
