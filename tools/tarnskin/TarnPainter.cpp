/*
 * Paints the keyboard and thumb pictures from plain rectangles, gradients and text masks.
 * PaintKeyboard first settles one size for the function labels, then lays down the background and
 * the editor's place, and then paints each key's face before its labels, since labels are blended
 * into what is already there. Sizes in the layout are design pixels and are multiplied by `scale`
 * here, while the canvas helpers take picture pixels. A label that cannot be drawn stops the
 * painting and leaves the canvas part done.
 */
#include "TarnPainter.h"

#include "CoverageMask.h"

#include <algorithm>

namespace tarnskin {

using skingen::Canvas;
using skingen::CoverageMask;
using skingen::Mix;
using skingen::Rgb;

namespace {

void FillGradient(Canvas& canvas, int left, int top, int width, int height, Rgb from, Rgb to) {
    for (int y = 0; y < height; ++y) {
        // Dividing by height - 1 makes the last row exactly `to`: with 5 rows, the middle one is
        // mixed at 2 / 4 = 0.5. A single row takes `from`, which avoids a division by zero.
        const Rgb colour = Mix(from, to, height > 1 ? static_cast<double>(y) / (height - 1) : 0.0);
        for (int x = 0; x < width; ++x) {
            canvas.Set(left + x, top + y, colour);
        }
    }
}

// A key face with a border of `scale` pixels.
void PaintFace(Canvas& canvas, int left, int top, int width, int height, int scale, Rgb topColour,
               Rgb bottomColour, Rgb border) {
    FillGradient(canvas, left, top, width, height, topColour, bottomColour);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool edge = x < scale || y < scale || x >= width - scale || y >= height - scale;
            if (edge) {
                canvas.Set(left + x, top + y, border);
            }
        }
    }
}

void Blend(Canvas& canvas, const CoverageMask& mask, int left, int top, Rgb ink) {
    for (int y = 0; y < mask.Height(); ++y) {
        for (int x = 0; x < mask.Width(); ++x) {
            const float amount = mask.Get(x, y);
            if (amount > 0) {
                // Mixing with the pixel already there lets the key's gradient show through the
                // soft edges of the letters.
                canvas.Set(left + x, top + y, Mix(canvas.Get(left + x, top + y), ink, amount));
            }
        }
    }
}

std::string DrawLabel(skingen::TextPainter& text, Canvas& canvas, const std::string& label, int left, int top,
                      int width, int height, int size, int scale, Rgb ink) {
    // An absent label or an area with no room counts as success, so callers can pass optional
    // labels without testing them.
    if (label.empty() || width <= 0 || height <= 0) {
        return {};
    }
    CoverageMask mask(width, height);
    std::string error = text.Draw(label, mask, size, scale, false);
    if (!error.empty()) {
        return "label \"" + label + "\": " + error;
    }
    Blend(canvas, mask, left, top, ink);
    return {};
}

// Where a key's main label is drawn, in picture pixels.
struct LabelArea {
    int left, top, width, height;
};

// Shared by FunctionLabelSize and PaintKeyboard, so that the area a label is measured for is the
// area it is drawn in. A key 24 x 20 at scale 2 has a face of 44 x 36, and its label area is 44
// wide and 36 - 2 * 4 = 28 high.
LabelArea MainLabelArea(const LayoutKey& key, int scale) {
    const int left = key.x * scale + scale;
    const int top = key.y * scale + scale;
    const int width = key.width * scale - 2 * scale;
    const int height = key.height * scale - 2 * scale;
    // The narrow command and letter-row keys need the whole face's width
    // for their labels (the painter keeps a margin of its own).
    const int inner = 2 * scale;
    return {left, top + inner, width, height - 2 * inner};
}

bool HasFunctionLabel(const LayoutKey& key) {
    return (key.kind == KeyKind::Function || key.kind == KeyKind::Command) && !key.label.empty();
}

} // namespace

int LabelSize(KeyKind kind) {
    switch (kind) {
    case KeyKind::Digit:
        return 18;
    case KeyKind::Letter:
        return 16;
    case KeyKind::Function:
    case KeyKind::Command:
        return 10;
    }
    return 10;
}

int FunctionLabelSize(const Layout& layout, int scale, skingen::TextPainter& text) {
    int size = LabelSize(KeyKind::Function);
    for (const LayoutKey& key : layout.keys) {
        if (HasFunctionLabel(key)) {
            const LabelArea area = MainLabelArea(key, scale);
            // Each key is tried from the size reached so far, so the result can only shrink: if
            // one label fits at 9 and a later one at 8, all get 8. A label that fits at no size
            // makes it 0, and PaintKeyboard then fails on a function label instead of leaving it
            // out.
            size = std::min(size, text.FittingSize(key.label, area.width, area.height, size, scale));
        }
    }
    return size;
}

std::string PaintKeyboard(const Layout& layout, const Palette& palette, int scale, bool pressed,
                          skingen::TextPainter& text, Canvas& canvas) {
    const int functionSize = FunctionLabelSize(layout, scale, text);
    canvas = Canvas(layout.width * scale, layout.height * scale, palette.background);
    // The editor's place: the editor window covers it, the frame shows
    // around it.
    const tarn::KeyRect& editor = layout.editor;
    // The editor's right and bottom are its last pixels, so its width is right - left + 1, and the
    // frame adds one design pixel on each side. For left 4 and right 235, the frame starts at 3
    // and is 234 wide, ending at 236.
    PaintFace(canvas, (editor.left - 1) * scale, (editor.top - 1) * scale,
              (editor.right - editor.left + 3) * scale, (editor.bottom - editor.top + 3) * scale, scale,
              {255, 255, 255}, {255, 255, 255}, palette.editorFrame);
    for (const LayoutKey& key : layout.keys) {
        // The face is one design pixel smaller than the key on every side, so the faces of two
        // touching keys stand two apart.
        const int left = key.x * scale + scale;
        const int top = key.y * scale + scale;
        const int width = key.width * scale - 2 * scale;
        const int height = key.height * scale - 2 * scale;
        const bool function = key.kind == KeyKind::Function || key.kind == KeyKind::Command;
        // The pressed look takes precedence over the kind of key, so all keys share one face when
        // pressed.
        const Rgb faceTop = pressed ? palette.pressedTop : function ? palette.functionTop : palette.keyTop;
        const Rgb faceBottom = pressed    ? palette.pressedBottom
                               : function ? palette.functionBottom
                                          : palette.keyBottom;
        PaintFace(canvas, left, top, width, height, scale, faceTop, faceBottom, palette.border);
        const Rgb ink = pressed ? palette.pressedInk : palette.ink;
        const int inner = 2 * scale;
        std::string error;
        if (key.kind == KeyKind::Letter && !key.symbolLabel.empty()) {
            // The letter large on the left, the layer values small on the right.
            const int small = 10 * scale;
            // At scale 1 on a face 22 wide and 20 high, the letter gets columns 1 to 11 and rows 2
            // to 17. The small labels get columns 11 to 20, clear of the border at 21, with the
            // symbol in rows 2 to 9 and the accent in rows 10 to 17. The shared column stays free
            // of ink, because the text painter keeps its own side margins.
            error = DrawLabel(text, canvas, key.label, left + inner / 2, top + inner,
                              width - small - inner / 2, height - 2 * inner, LabelSize(key.kind), scale, ink);
            if (error.empty()) {
                // The small labels have colours of their own only in the normal look; a pressed
                // key draws everything in the pressed ink.
                error = DrawLabel(text, canvas, key.symbolLabel, left + width - small - scale, top + inner,
                                  small, height / 2 - inner, 9, scale, pressed ? ink : palette.symbolInk);
            }
            if (error.empty()) {
                error =
                    DrawLabel(text, canvas, key.accentLabel, left + width - small - scale, top + height / 2,
                              small, height / 2 - inner, 9, scale, pressed ? ink : palette.accentInk);
            }
        } else {
            const LabelArea area = MainLabelArea(key, scale);
            error = DrawLabel(text, canvas, key.label, area.left, area.top, area.width, area.height,
                              HasFunctionLabel(key) ? functionSize : LabelSize(key.kind), scale, ink);
        }
        if (!error.empty()) {
            return error;
        }
    }
    return {};
}

Canvas PaintThumb(const Palette& palette, int scale) {
    const int half = 20 * scale;
    const int row = 20 * scale;
    // Two looks side by side and four parts below each other, each cell 20 design pixels square:
    // 40 x 80 at scale 1.
    Canvas canvas(2 * half, 4 * row, palette.background);
    for (int pressed = 0; pressed < 2; ++pressed) {
        const int left = pressed * half;
        const Rgb top = pressed ? palette.pressedTop : palette.functionTop;
        const Rgb bottom = pressed ? palette.pressedBottom : palette.functionBottom;
        const Rgb ink = pressed ? palette.pressedInk : palette.ink;
        for (int part = 0; part < 4; ++part) {
            const int y0 = part * row;
            if (part == 2) {
                // The track: a plain groove the length of the strip.
                FillGradient(canvas, left, y0, half, row, palette.background, palette.background);
                for (int y = 0; y < row; ++y) {
                    // The groove is two design pixels wide, centred in the cell: columns 9 and 10
                    // at scale 1.
                    for (int x = half / 2 - scale; x < half / 2 + scale; ++x) {
                        canvas.Set(left + x, y0 + y, pressed ? palette.pressedTop : palette.border);
                    }
                }
                continue;
            }
            PaintFace(canvas, left, y0, half, row, scale, top, bottom, palette.border);
            if (part == 3) {
                continue;
            }
            // A triangle pointing up (part 0) or down (part 1).
            const int size = 6 * scale;
            // Row i is 2 * i + 1 pixels wide, starting from the tip. At scale 1 the up arrow runs
            // from row 7 down to row 12 and the down arrow from row 13 up to row 8, and both end
            // 11 pixels wide.
            for (int i = 0; i < size; ++i) {
                const int y = part == 0 ? y0 + row / 2 - size / 2 + i : y0 + row / 2 + size / 2 - i;
                for (int x = half / 2 - i; x <= half / 2 + i; ++x) {
                    canvas.Set(left + x, y, ink);
                }
            }
        }
    }
    return canvas;
}

Canvas TurnedQuarter(const Canvas& canvas) {
    Canvas turned(canvas.Height(), canvas.Width(), {});
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            // For a 320 x 240 landscape picture, column 319 becomes the top row and column 80
            // becomes row 239. The digit strip in columns 0 to 79 thus lands in rows 240 to 319,
            // below the block.
            turned.Set(y, canvas.Width() - 1 - x, canvas.Get(x, y));
        }
    }
    return turned;
}

} // namespace tarnskin
