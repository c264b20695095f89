// The base window of every skinned panel: a table of keys drawn from skin
// pictures. Each key has a face (a KeyFace picture whose left half is its
// normal look and right half its pressed look, stretched to the key's width
// in three parts) and on top either a frame of a picture strip, drawn with
// magenta as the transparent colour, or its text label.
//
// The layout that owns the panel configures it (colour, key table, pictures,
// font) before creating the window; destroying the window releases the
// pictures, the font and the table, so every creation configures it again.
// The table stays the layout's: the panel only keeps a span of it and
// writes the key states into it.
//
// Each paint draws the whole panel into an off-screen bitmap (kept for the
// next paint) and copies it to the window in one block. Pressing and
// releasing a key redraws only that key, straight on the window: the inner
// part of its face (its 1-pixel border stays) and its glyph or label. Each
// face half stretched to a key's size is kept, made once per decoded
// picture and size, so drawing a key face is one copy. The base marks the
// key under the pen as the module-wide pressed key while the pen holds it
// and captures the pen meanwhile; what a key does is left to the derived
// panels, which act when the pen is lifted.
#pragma once

#include "platform/Color.h"
#include "platform/DrawingContext.h"
#include "platform/Font.h"
#include "platform/Window.h"
#include "quillet/keyboard/KeyRecord.h"
#include "quillet/keyboard/KeyRepeat.h"
#include "quillet/keyboard/KeySender.h"
#include "quillet/keyboard/StrokeGesture.h"
#include "skin/SkinImage.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace quillet {

class KeyPanel : public platform::Window {
  public:
    KeyPanel(const KeyPanel&) = delete;
    KeyPanel& operator=(const KeyPanel&) = delete;
    static constexpr int32_t kMaxFaces = 8;
    static constexpr int32_t kMaxStrips = 8;
    // A label is formatted into 32 characters, so at most 31 are drawn.
    static constexpr size_t kMaxLabelLength = 31;

    KeyPanel();
    ~KeyPanel() override;

    void SetBackground(platform::Color color) { background_ = color; }
    // One record per key; each key's label is a zero-terminated text or
    // null for none.
    void SetKeyTable(std::span<KeyRecord> keys) { keys_ = keys; }
    // Loads the next face or strip: 1 when the picture loaded, 0 when not.
    // The count grows either way (up to 8), so indices stay positions.
    int32_t AddFace(platform::TextView path);
    int32_t AddStrip(platform::TextView path, uint8_t frameCount);
    // Height is the cell height in pixels at the skin's resolution; the font
    // is made at the display factor.
    void SetLabelFont(platform::TextView faceName, int32_t height);
    // Looks the skin's label colour ("KB_Text_color") up now, with the rest
    // of a configuration's skin look-ups; otherwise the first paint does.
    virtual void LoadLabelColours();

    // The first key in table order whose rectangle holds the point (left
    // and top inclusive, right and bottom exclusive); -1 when none does.
    int32_t HitTest(platform::Point point) const;
    // Draws one key straight on the window, pressed or normal.
    void RedrawKey(int32_t index, bool pressed);
    // Frees the pictures and the font and forgets the key table and the
    // label colour.
    void ReleasePictures();

    platform::Color background() const { return background_; }
    int32_t keyCount() const { return static_cast<int32_t>(keys_.size()); }
    std::span<KeyRecord> keys() const { return keys_; }
    int32_t faceCount() const { return faceCount_; }
    int32_t stripCount() const { return stripCount_; }
    const skin::SkinImage& face(int32_t index) const { return faces_.at(static_cast<size_t>(index)); }
    const skin::SkinImage& strip(int32_t index) const { return strips_.at(static_cast<size_t>(index)); }
    uint8_t frameCount(int32_t index) const { return frameCounts_.at(static_cast<size_t>(index)); }
    const std::shared_ptr<const platform::Font>& labelFont() const { return labelFont_; }

    // The three-part stretch of a face half: `width` source columns from
    // (sourceX, sourceY) into the destination rectangle. An equal width is
    // copied unchanged; otherwise the first and last quarter of the half
    // stay at the ends and the middle half is repeated between them. The
    // right quarter is copied last, so on a key narrower than both ends it
    // covers part of the left one.
    static void StretchFace(platform::DrawingContext& context, const platform::Bitmap& source,
                            int32_t sourceX, int32_t sourceY, int32_t width,
                            const platform::Rect& destination);

    // The whole panel into a context the size of the client area.
    virtual void DrawPanel(platform::DrawingContext& context);

    // Auto-repeat of a held key: how `on` is taken is the panel's own.
    void SetRepeat(int32_t on, int32_t delay, int32_t interval) { repeat_.Set(on, delay, interval); }
    // Hands the callback to the panel's sender (which lets go of a Shift
    // or Ctrl it still holds) and sets the sender's autotext flag again.
    virtual void AttachCallback(platform::IIMCallback* callback);

    const KeySender& sender() const { return sender_; }
    int32_t repeatDelay() const { return repeat_.delay(); }
    int32_t repeatInterval() const { return repeat_.interval(); }
    int32_t repeatOn() const { return repeat_.on(); }

  protected:
    // The sender's autotext flag, kept across AttachCallback: 1 on the
    // alphabet, 0 (the start) elsewhere.
    void SetSenderAutotext(int32_t on);
    KeySender& Sender() { return sender_; }
    KeyRepeat& Repeat() { return repeat_; }
    // Makes the window the sender's owner.
    bool OnCreate() override;

    // The stroke from `penDown` to the release at `penUp` off the key
    // `index`, by the gesture rule at the preferred sensitivity.
    StrokeDirection StrokeOf(int32_t index, platform::Point penDown, platform::Point penUp) const;
    // What every key panel does with a stroke right, down or left: the key
    // pair of space, return or backspace through `keys` (none without
    // them). False, and nothing sent, for a stroke up or none.
    static bool SendStrokeKey(StrokeDirection direction, StrokeKeys* keys);

    virtual void DrawKeyLabel(platform::DrawingContext& context, int32_t index);
    virtual void DrawLabels(platform::DrawingContext& context);
    virtual void DrawGlyphs(platform::DrawingContext& context);

    // Faces of every key, each from its pressed half when shown down.
    void DrawFaces(platform::DrawingContext& context);
    // The glyph of one key, moved right and down by DisplayScale when `down`.
    void DrawGlyph(platform::DrawingContext& context, int32_t index, bool down);
    // StretchFace through the kept stretched copies of the face's halves.
    void DrawStretchedFace(platform::DrawingContext& context, const skin::SkinImage& image, int32_t sourceX,
                           int32_t sourceY, int32_t width, const platform::Rect& destination);
    // Selects the label font and colour around DrawKeyLabel calls.
    void BeginLabels(platform::DrawingContext& context);
    bool IsKey(int32_t index) const { return index >= 0 && index < keyCount(); }
    // A key is held and the point lies outside its rectangle.
    bool PenOutsidePressedKey(platform::Point point) const;

    void OnPaint(platform::DrawingContext& context) override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;
    void OnDestroy() override;

  private:
    // One face half stretched to one size, as StretchFace draws it: the
    // rows the source has for it, every column written.
    struct StretchedFace {
        std::shared_ptr<const platform::Bitmap> source;
        int32_t sourceX = 0;
        int32_t sourceY = 0;
        int32_t width = 0;
        platform::Bitmap bitmap;
    };
    const platform::Bitmap& Stretched(const skin::SkinImage& image, int32_t sourceX, int32_t sourceY,
                                      int32_t width, int32_t destinationWidth, int32_t rows);

    std::vector<StretchedFace> stretched_;
    platform::Bitmap paintBuffer_;
    std::shared_ptr<const platform::Font> labelFont_;
    // The skin's label colour, until the pictures are released.
    std::optional<platform::Color> labelColour_;
    std::array<skin::SkinImage, kMaxFaces> faces_;
    std::array<skin::SkinImage, kMaxStrips> strips_;
    std::array<uint8_t, kMaxStrips> frameCounts_{};
    int32_t faceCount_ = 0;
    int32_t stripCount_ = 0;
    platform::Color background_ = 0;
    std::span<KeyRecord> keys_;
    KeySender sender_;
    KeyRepeat repeat_;
    int32_t senderAutotext_ = 0;
};

} // namespace quillet
