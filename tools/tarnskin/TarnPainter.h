// Draws the full-screen keyboard's pictures from its layout: the keyboard
// in its normal and pressed looks, and the page view's thumb picture (four
// rows: up button, down button, track, thumb; each row the normal look in
// its left half and the pressed look in its right half).
#pragma once

#include "Canvas.h"
#include "TarnLayout.h"
#include "TextPainter.h"

#include <string>

namespace tarnskin {

struct Palette {
    skingen::Rgb background;
    skingen::Rgb editorFrame;
    skingen::Rgb keyTop;
    skingen::Rgb keyBottom;
    skingen::Rgb functionTop;
    skingen::Rgb functionBottom;
    skingen::Rgb border;
    skingen::Rgb ink;
    skingen::Rgb symbolInk;
    skingen::Rgb accentInk;
    skingen::Rgb pressedTop;
    skingen::Rgb pressedBottom;
    skingen::Rgb pressedInk;
};

// The pixel size (at scale 1) at which a key's main label is drawn; a
// label is drawn smaller only when it cannot fit its key at that size.
int LabelSize(KeyKind kind);

// The one size at which every function and command label is drawn, so
// that they all stand equally tall: the largest up to their kind's size at
// which each fits its key.
int FunctionLabelSize(const Layout& layout, int scale, skingen::TextPainter& text);

// The keyboard upright at the layout's design size times scale. Empty
// error text on success.
std::string PaintKeyboard(const Layout& layout, const Palette& palette, int scale, bool pressed,
                          skingen::TextPainter& text, skingen::Canvas& canvas);
skingen::Canvas PaintThumb(const Palette& palette, int scale);

// The canvas turned a quarter against the clock: (x, y) goes to
// (y, width - 1 - x).
skingen::Canvas TurnedQuarter(const skingen::Canvas& canvas);

} // namespace tarnskin
