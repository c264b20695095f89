// A skin picture decoded from a PNG file into the device's 24-bit bitmap
// layout: rows bottom-up, each pixel blue, green, red, the bitmap as wide as
// the picture width rounded up to a multiple of 4 (the extra columns are
// black padding that nobody draws).
//
// Decoding turns every PNG kind into 8-bit RGB: 16-bit samples are cut to
// 8 bits, palettes, grey and low bit depths are expanded, a picture with a
// background colour is composited onto it and a picture with a gamma value
// is corrected for a screen gamma of 2.2. Skins carry no transparency (the
// magenta colour key gives it on screen); a picture that has an alpha
// channel or a transparency chunk but no background colour keeps its
// colours and loses the alpha.
//
// A failed load leaves the object as it was. LoadPng keeps what it decoded
// (LoadedSkins), so loading the same unchanged file again shares that
// bitmap; copies of an image share theirs too, as bitmaps are never changed.
#pragma once

#include "platform/Bitmap.h"
#include "platform/Text.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace skin {

// Moves copy, as the copy operations are all it declares.
class SkinImage { // NOLINT(cppcoreguidelines-special-member-functions)
  public:
    // Pictures beyond these limits are refused rather than allocated.
    static constexpr int32_t kMaxSide = 8192;
    static constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

    SkinImage() = default;
    virtual ~SkinImage() = default;
    SkinImage(const SkinImage&) = default;
    SkinImage& operator=(const SkinImage&) = default;

    // Decodes the device file; true when the bitmap was made.
    bool LoadPng(platform::TextView path);
    // Whether the chunks' checksums are checked. Only fuzzing turns them
    // off, so that mutated inputs reach the decoder behind the check.
    enum class Checksums { Checked, Ignored };

    // Decodes a PNG held in memory; true when the bitmap was made.
    bool LoadPngBytes(std::string_view bytes, Checksums checksums = Checksums::Checked);
    // Drops the bitmap; width and height keep their last values.
    void ReleaseBitmap();

    // Takes over a bitmap made elsewhere (a turned copy of this picture):
    // the picture is pictureWidth by the bitmap's height.
    void SetBitmap(platform::Bitmap bitmap, int32_t pictureWidth);

    // Null while nothing is loaded.
    const platform::Bitmap* bitmap() const { return bitmap_.get(); }
    // The same bitmap as shared with the other images of the same file;
    // its address names one decoded version of the picture.
    const std::shared_ptr<const platform::Bitmap>& sharedBitmap() const { return bitmap_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    // The bitmap's width: the picture width rounded up to a multiple of 4.
    int32_t rowWidth() const { return rowWidth_; }

  private:
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t rowWidth_ = 0;
    std::shared_ptr<const platform::Bitmap> bitmap_;
};

} // namespace skin
