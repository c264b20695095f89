// An image list: equal-width images cut from one bitmap strip, with the
// colour that marks their transparent pixels. The input method hands two of
// them to the soft input panel for its button pictures; the panel draws
// image `index` with a colour-keyed copy using MaskColor().
#pragma once

#include "platform/Bitmap.h"
#include "platform/Color.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ImageList;
// Image lists travel through interface records as plain pointers.
using ImageListHandle = ImageList*;

class ImageList {
  public:
    // Cuts `strip` into images `imageWidth` pixels wide (a narrower rest is
    // dropped). Room for more images grows in steps of `growth`. nullptr
    // when the width or growth is not positive or the strip is empty.
    static std::unique_ptr<ImageList> Create(const Bitmap& strip, int32_t imageWidth, int32_t growth,
                                             Color maskColor);

    int32_t Count() const { return static_cast<int32_t>(images_.size()); }
    int32_t Capacity() const { return capacity_; }
    int32_t ImageWidth() const { return imageWidth_; }
    int32_t ImageHeight() const { return imageHeight_; }
    Color MaskColor() const { return maskColor_; }

    // The image at `index`; an empty bitmap for an index out of range.
    Bitmap Image(int32_t index) const;
    // Whether the pixel (x, y) of image `index` is transparent; false out of range.
    bool IsTransparent(int32_t index, int32_t x, int32_t y) const;

    // Appends the images of another strip of the same height; the index of
    // the first added image, or -1 when the height differs or nothing fits.
    int32_t Add(const Bitmap& strip);

  private:
    ImageList(int32_t imageWidth, int32_t imageHeight, int32_t growth, Color maskColor);

    int32_t imageWidth_;
    int32_t imageHeight_;
    int32_t growth_;
    int32_t capacity_ = 0;
    Color maskColor_;
    std::vector<Bitmap> images_;
};

} // namespace platform
