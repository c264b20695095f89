#include "quillet/keyboard/KeyPanel.h"

#include "platform/Device.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/KeySound.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "skin/SkinFile.h"

#include <algorithm>
#include <cmath>

namespace quillet {

using platform::Bitmap;
using platform::DrawingContext;
using platform::Point;
using platform::Rect;
using platform::TextView;

namespace {

// A key's rectangle as drawn: one pixel wider and taller than it hit-tests.
Rect DrawnRect(const KeyRecord& key) {
    // A key with left 10 and right 30 answers to columns 10 to 29 but is drawn on 10 to 30, so it
    // shares column 30 with a neighbour that starts there.
    return {key.left, key.top, key.right + 1, key.bottom + 1};
}

bool ShownDown(const KeyRecord& key) {
    return (key.flags & key_flag::ShownDown) != 0;
}

} // namespace

KeyPanel::KeyPanel() {
    // The pressed key belongs to the module, not to this object, so constructing a panel also
    // clears a press recorded by another one.
    SetPressedKey(kNoKey);
}

KeyPanel::~KeyPanel() = default;

void KeyPanel::AttachCallback(platform::IIMCallback* callback) {
    sender_.AttachCallback(callback);
    sender_.SetAutotext(senderAutotext_);
}

void KeyPanel::SetSenderAutotext(int32_t on) {
    senderAutotext_ = on;
    sender_.SetAutotext(on);
}

bool KeyPanel::OnCreate() {
    sender_.SetOwner(Handle());
    return true;
}

int32_t KeyPanel::AddFace(TextView path) {
    if (faceCount_ >= kMaxFaces) {
        return 0;
    }
    // The slot is taken before the load is tried. If the second of three pictures fails, the third
    // still lands at index 2, where the key table expects it, and the empty slot is skipped when
    // drawing.
    skin::SkinImage& image = faces_[static_cast<size_t>(faceCount_++)];
    image.ReleaseBitmap();
    return !path.empty() && image.LoadPng(path) ? 1 : 0;
}

int32_t KeyPanel::AddStrip(TextView path, uint8_t frameCount) {
    if (stripCount_ >= kMaxStrips) {
        return 0;
    }
    // Stored under the same index as the strip, before the count moves on. DrawGlyph divides by it
    // and treats zero as nothing to draw.
    frameCounts_[static_cast<size_t>(stripCount_)] = frameCount;
    skin::SkinImage& image = strips_[static_cast<size_t>(stripCount_++)];
    image.ReleaseBitmap();
    return !path.empty() && image.LoadPng(path) ? 1 : 0;
}

void KeyPanel::SetLabelFont(TextView faceName, int32_t height) {
    platform::FontSpec spec;
    spec.face = platform::Text(faceName);
    // The preference is sized for the skin's own resolution (its VGA
    // pictures at a display scale of 2); another factor scales it alike.
    spec.height = std::max(
        1, static_cast<int32_t>(std::lround(height * DisplayFactor() / static_cast<double>(DisplayScale()))));
    spec.weight = 400;
    spec.quality = platform::font_quality::ClearType;
    labelFont_ = platform::Device::Current().fonts().Create(spec);
}

void KeyPanel::LoadLabelColours() {
    labelColour_ = skin::SkinColour(u"KB_Text_color", ModulePreferences().SkinName);
}

int32_t KeyPanel::HitTest(Point point) const {
    for (size_t i = 0; i < keys_.size(); ++i) {
        const KeyRecord& key = keys_[i];
        // Uses the bare rectangle, not DrawnRect: where two keys meet at x = 30, column 30 belongs
        // to the right one alone, although the left one is painted there too.
        if (Rect{key.left, key.top, key.right, key.bottom}.Contains(point)) {
            return static_cast<int32_t>(i);
        }
    }
    return kNoKey;
}

// With 40 source columns and a key 95 wide, a quarter is 10. The middle runs from column 10 to 85
// in tiles of 20 starting at 10, 30, 50 and 70, the last cut to 15, and the two ends take 10
// columns each.
void KeyPanel::StretchFace(DrawingContext& context, const Bitmap& source, int32_t sourceX, int32_t sourceY,
                           int32_t width, const Rect& destination) {
    const int32_t x = destination.left;
    const int32_t y = destination.top;
    const int32_t w = destination.Width();
    const int32_t h = destination.Height();
    if (w <= 0 || h <= 0 || width <= 0) {
        return;
    }
    if (width == w) {
        context.BitBlt(x, y, w, h, source, sourceX, sourceY, platform::raster_op::SrcCopy);
        return;
    }
    // Widths of 1 to 3 give a quarter of 0. The tiling loop advances by twice the quarter, so it
    // would never end without the check that follows.
    const int32_t quarter = width / 4;
    if (quarter == 0) {
        // Too narrow to have ends and a middle: scale it whole.
        context.StretchBlt(destination, source, {sourceX, sourceY, sourceX + width, sourceY + h},
                           platform::raster_op::SrcCopy);
        return;
    }
    // On a key no wider than both ends this is at or before the first tile's start, so the loop
    // draws nothing.
    const int32_t middleEnd = x + w - quarter;
    for (int32_t at = x + quarter; at < middleEnd; at += 2 * quarter) {
        context.BitBlt(at, y, std::min(2 * quarter, middleEnd - at), h, source, sourceX + quarter, sourceY,
                       platform::raster_op::SrcCopy);
    }
    // The left quarter, then the right quarter, each cut to the key: on a
    // key narrower than both ends the right one covers part of the left.
    const int32_t leftWidth = std::min(quarter, w);
    context.BitBlt(x, y, leftWidth, h, source, sourceX, sourceY, platform::raster_op::SrcCopy);
    const int32_t rightWidth = std::min(quarter, w);
    // The source is counted back from the half's last column, so the outer edge survives a cut.
    // With a quarter of 10 and a key 6 wide, the last 6 columns are drawn and hide the left end
    // entirely.
    context.BitBlt(x + w - rightWidth, y, rightWidth, h, source, sourceX + width - rightWidth, sourceY,
                   platform::raster_op::SrcCopy);
}

// Needs a loaded picture and positive sizes, which DrawStretchedFace checks. The returned
// reference points into stretched_, so it holds only until the next call, which may erase or add
// entries.
const Bitmap& KeyPanel::Stretched(const skin::SkinImage& image, int32_t sourceX, int32_t sourceY,
                                  int32_t width, int32_t destinationWidth, int32_t rows) {
    const std::shared_ptr<const Bitmap>& source = image.sharedBitmap();
    for (const StretchedFace& kept : stretched_) {
        // Pictures are compared by pointer. Each entry holds a share of its source, so that
        // address can't be reused by a newer picture while the entry exists.
        if (kept.source == source && kept.sourceX == sourceX && kept.sourceY == sourceY &&
            kept.width == width && kept.bitmap.Width() == destinationWidth && kept.bitmap.Height() == rows) {
            return kept.bitmap;
        }
    }
    // Copies made from pictures the panel no longer shows go first.
    std::erase_if(stretched_, [&](const StretchedFace& kept) {
        // This runs only when a new copy has to be made, so copies of released pictures stay until
        // then.
        return std::none_of(faces_.begin(), faces_.begin() + faceCount_,
                            [&](const skin::SkinImage& face) { return face.sharedBitmap() == kept.source; });
    });
    StretchedFace made{source, sourceX, sourceY, width, Bitmap(destinationWidth, rows)};
    DrawingContext memory(made.bitmap);
    StretchFace(memory, *source, sourceX, sourceY, width, {0, 0, destinationWidth, rows});
    stretched_.push_back(std::move(made));
    return stretched_.back().bitmap;
}

void KeyPanel::DrawStretchedFace(DrawingContext& context, const skin::SkinImage& image, int32_t sourceX,
                                 int32_t sourceY, int32_t width, const Rect& destination) {
    const int32_t w = destination.Width();
    // Rows below the source's last one are left as they are, as the copy
    // of a row the source does not have draws nothing.
    const int32_t rows = std::min(destination.Height(), image.bitmap()->Height() - sourceY);
    // A negative sourceY would make the row count exceed the picture's height. RedrawKey also
    // relies on this test when a half is too narrow to lose its border columns.
    if (w <= 0 || rows <= 0 || width <= 0 || sourceY < 0) {
        return;
    }
    const Bitmap& stretched = Stretched(image, sourceX, sourceY, width, w, rows);
    context.BitBlt(destination.left, destination.top, w, rows, stretched, 0, 0, platform::raster_op::SrcCopy);
}

// Goes face by face, so where neighbouring keys overlap by a pixel the higher face index ends up
// on top, whatever the table order. A key naming a face beyond the count is not drawn.
void KeyPanel::DrawFaces(DrawingContext& context) {
    for (int32_t face = 0; face < faceCount_; ++face) {
        const skin::SkinImage& image = faces_[static_cast<size_t>(face)];
        if (image.bitmap() == nullptr) {
            continue;
        }
        // For an odd width the spare column goes to the pressed half: 41 columns split into 20 and
        // 21.
        const int32_t half = image.width() / 2;
        for (const KeyRecord& key : keys_) {
            if ((key.face & 0xFF) != face) {
                continue;
            }
            if (ShownDown(key)) {
                DrawStretchedFace(context, image, half, 0, image.width() - half, DrawnRect(key));
            } else {
                DrawStretchedFace(context, image, 0, 0, half, DrawnRect(key));
            }
        }
    }
}

void KeyPanel::DrawGlyph(DrawingContext& context, int32_t index, bool down) {
    const KeyRecord& key = keys_[static_cast<size_t>(index)];
    const GlyphRef glyph = key.glyph;
    if (glyph.strip >= stripCount_) {
        return;
    }
    const skin::SkinImage& image = strips_[glyph.strip];
    const int32_t frames = frameCounts_[glyph.strip];
    // A strip without frames, or a frame past its end, has nothing to show.
    if (image.bitmap() == nullptr || frames == 0 || glyph.frame >= frames) {
        return;
    }
    const int32_t frameWidth = image.width() / frames;
    const int32_t sourceX = image.width() * glyph.frame / frames;
    int32_t x = key.left + (key.right - key.left + 1 - frameWidth) / 2;
    int32_t y = key.top + (key.bottom - key.top + 1 - image.height()) / 2;
    if (down) {
        x += ScaledLine();
        y += ScaledLine();
    }
    context.TransparentBlt({x, y, x + frameWidth, y + image.height()}, *image.bitmap(),
                           {sourceX, 0, sourceX + frameWidth, image.height()}, platform::kMagenta);
}

void KeyPanel::DrawGlyphs(DrawingContext& context) {
    for (int32_t strip = 0; strip < stripCount_; ++strip) {
        for (int32_t i = 0; i < keyCount(); ++i) {
            const KeyRecord& key = keys_[static_cast<size_t>(i)];
            if (key.glyph.strip == strip) {
                DrawGlyph(context, i, ShownDown(key));
            }
        }
    }
}

// Must run before DrawKeyLabel, which measures its text with whatever font is selected. Without a
// label font the context keeps its current one.
void KeyPanel::BeginLabels(DrawingContext& context) {
    if (labelFont_) {
        context.SelectFont(labelFont_);
    }
    context.SetBackgroundMode(platform::BackgroundMode::Transparent);
    // Looked up once per configuration: every press redraws a label.
    if (!labelColour_) {
        // The qualified call bypasses an override in a derived panel, because it is this class's
        // look-up that fills labelColour_, read just below.
        KeyPanel::LoadLabelColours();
    }
    context.SetTextColor(*labelColour_);
}

void KeyPanel::DrawLabels(DrawingContext& context) {
    DrawingContext::StateSaver saver(context);
    BeginLabels(context);
    for (int32_t i = 0; i < keyCount(); ++i) {
        if (keys_[static_cast<size_t>(i)].glyph.strip == kLabelGlyph) {
            DrawKeyLabel(context, i);
        }
    }
}

void KeyPanel::DrawKeyLabel(DrawingContext& context, int32_t index) {
    const KeyRecord& key = keys_[static_cast<size_t>(index)];
    if (key.label == nullptr) {
        return;
    }
    platform::TextView label(key.label);
    label = label.substr(0, kMaxLabelLength);
    platform::Size extent = context.GetTextExtent(label);
    // A label that takes no room is a combining mark (a Thai vowel sign, a
    // Hebrew point) or an invisible mark: it is shown on a dotted circle,
    // as text renderers show a mark without its letter.
    platform::Text onCircle;
    if (extent.cx == 0 && !label.empty()) {
        onCircle = u"\u25CC" + platform::Text(label);
        label = onCircle;
        extent = context.GetTextExtent(label);
    }
    int32_t x = key.left + (key.right - key.left + 1 - extent.cx) / 2;
    int32_t y = key.top + (key.bottom - key.top + 1 - extent.cy) / 2;
    if (ShownDown(key)) {
        x += ScaledLine();
        y += ScaledLine();
    }
    // Labels are shown as written: "&" is a character, not a prefix.
    context.DrawText(label, {x, y, x + extent.cx, y + extent.cy},
                     platform::text_format::Center | platform::text_format::VerticalCenter |
                         platform::text_format::SingleLine | platform::text_format::NoPrefix);
}

void KeyPanel::DrawPanel(DrawingContext& context) {
    const Rect client = ClientRect();
    // The bitmap is kept from paint to paint; what it held before is
    // painted over whole, the extra row and column black as in a new one.
    if (paintBuffer_.Width() != client.Width() + 1 || paintBuffer_.Height() != client.Height() + 1) {
        paintBuffer_ = Bitmap(client.Width() + 1, client.Height() + 1);
    }
    Bitmap& buffer = paintBuffer_;
    DrawingContext memory(buffer);
    memory.FillRect(client, background_);
    // A key whose right edge equals the client width is drawn one column further. That column
    // falls here, inside the buffer, and is left out of the final copy.
    memory.FillRect({client.right, 0, client.right + 1, client.bottom + 1}, 0);
    memory.FillRect({0, client.bottom, client.right, client.bottom + 1}, 0);
    if (!keys_.empty()) {
        // Faces are opaque and must come first, or they would cover the glyphs and labels.
        DrawFaces(memory);
        DrawGlyphs(memory);
        DrawLabels(memory);
    }
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
}

// The face and glyph follow the argument while the label follows the key's flags, so callers
// update the flags first. An index outside the table or a missing window makes this a no-op.
void KeyPanel::RedrawKey(int32_t index, bool pressed) {
    if (!IsKey(index) || !Exists()) {
        return;
    }
    DrawingContext context = platform::Device::Current().windows().GetWindowContext(Handle());
    const KeyRecord& key = keys_[static_cast<size_t>(index)];
    const int32_t face = key.face & 0xFF;
    if (face < faceCount_ && faces_[static_cast<size_t>(face)].bitmap() != nullptr) {
        const skin::SkinImage& image = faces_[static_cast<size_t>(face)];
        const int32_t half = image.width() / 2;
        // A key drawn on columns 10 to 30 is repainted on 11 to 29. The source loses its border
        // columns too: a 42-column picture supplies 19 columns from 1 for normal and 19 from 22
        // for pressed.
        const Rect inner = DrawnRect(key).Inflate(-1, -1);
        if (pressed) {
            DrawStretchedFace(context, image, half + 1, 1, image.width() - half - 2, inner);
        } else {
            DrawStretchedFace(context, image, 1, 1, half - 2, inner);
        }
    }
    if (key.glyph.strip == kLabelGlyph) {
        if (key.label != nullptr) {
            BeginLabels(context);
            DrawKeyLabel(context, index);
        }
    } else {
        DrawGlyph(context, index, pressed);
    }
}

void KeyPanel::ReleasePictures() {
    for (skin::SkinImage& image : faces_) {
        image.ReleaseBitmap();
    }
    for (skin::SkinImage& image : strips_) {
        image.ReleaseBitmap();
    }
    frameCounts_.fill(0);
    faceCount_ = 0;
    stripCount_ = 0;
    // Only the span is dropped; the records and their flags stay with their owner.
    keys_ = {};
    // IsKey checks only the range, so an old index could pass as a key of the next table.
    SetPressedKey(kNoKey);
    labelFont_.reset();
    labelColour_.reset();
}

void KeyPanel::OnPaint(DrawingContext& context) {
    DrawPanel(context);
}

void KeyPanel::OnPenDown(Point point) {
    const int32_t index = HitTest(point);
    if (index == kNoKey) {
        return;
    }
    PlayKeySound();
    // The index and the flag are both set before the redraw, which reads the flag to place a
    // label.
    SetPressedKey(index);
    keys_[static_cast<size_t>(index)].flags |= key_flag::Pressed;
    RedrawKey(index, true);
    // With the pen captured, its release reaches this window even outside it; otherwise the key
    // could stay marked as pressed.
    platform::Device::Current().windows().SetCapture(Handle());
}

void KeyPanel::OnPenUp(Point /*point*/) {
    // The recorded key is released wherever the pen was lifted. It is forgotten at the end, so an
    // override that needs the index reads it before calling this.
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    // Clears this one bit, so a Locked key keeps its lock.
    keys_[static_cast<size_t>(index)].flags &= ~key_flag::Pressed;
    RedrawKey(index, false);
    SetPressedKey(kNoKey);
    platform::Device::Current().windows().ReleaseCapture();
}

StrokeDirection KeyPanel::StrokeOf(int32_t index, Point penDown, Point penUp) const {
    if (!IsKey(index)) {
        return StrokeDirection::None;
    }
    return ClassifyStroke(keys_[static_cast<size_t>(index)], penDown, penUp,
                          ModulePreferences().GestureSensitivity);
}

bool KeyPanel::SendStrokeKey(StrokeDirection direction, StrokeKeys* keys) {
    switch (direction) {
    case StrokeDirection::Right:
        if (keys != nullptr) {
            keys->SendSpace();
        }
        return true;
    case StrokeDirection::Down:
        if (keys != nullptr) {
            keys->SendReturn();
        }
        return true;
    case StrokeDirection::Left:
        if (keys != nullptr) {
            keys->SendBackspace();
        }
        return true;
    case StrokeDirection::Up:
    case StrokeDirection::None:
        break;
    }
    return false;
}

void KeyPanel::OnDoubleTap(Point point) {
    // The second of two quick taps arrives as a double tap in place of a pen down, so it is
    // handled as a press to keep fast typing from losing keys.
    OnPenDown(point);
    DefaultProcedure(platform::msg::DoubleTap, 0, platform::MakeLParam(point.x, point.y));
}

void KeyPanel::OnDestroy() {
    ReleasePictures();
}

bool KeyPanel::PenOutsidePressedKey(platform::Point point) const {
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        // No held key counts as not outside, so callers need no separate check.
        return false;
    }
    const KeyRecord& key = keys_[static_cast<size_t>(index)];
    return !platform::Rect{key.left, key.top, key.right, key.bottom}.Contains(point);
}

} // namespace quillet
