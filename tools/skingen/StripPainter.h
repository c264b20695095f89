// Draws a picture strip: its frames side by side on the transparent colour
// magenta. Ink edges are blended with the strip's matte (the colour the
// strip is mostly shown on) and never with magenta, so no pink fringe shows.
#pragma once

#include "Canvas.h"
#include "SkinDescription.h"
#include "TextPainter.h"

#include <string>

namespace skingen {

// error is set, and the canvas unusable, when a frame cannot be drawn.
Canvas PaintStrip(const StripSpec& strip, const SkinDescription& skin, double factor, TextPainter& text,
                  std::string& error);

} // namespace skingen
