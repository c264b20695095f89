/*
 * Cuts bitmap strips into images of one size. Create checks its arguments, takes the image height
 * from the strip and leaves the cutting to Add, which also serves later strips. Images keep their
 * index, since new ones go at the end.
 */
#include "platform/ImageList.h"

namespace platform {

ImageList::ImageList(int32_t imageWidth, int32_t imageHeight, int32_t growth, Color maskColor)
    : imageWidth_(imageWidth), imageHeight_(imageHeight), growth_(growth), maskColor_(maskColor) {}

std::unique_ptr<ImageList> ImageList::Create(const Bitmap& strip, int32_t imageWidth, int32_t growth,
                                             Color maskColor) {
    if (imageWidth <= 0 || growth <= 0 || strip.IsEmpty() || strip.Width() < imageWidth) {
        return nullptr;
    }
    std::unique_ptr<ImageList> list(new ImageList(imageWidth, strip.Height(), growth, maskColor));
    // Cannot return -1 here: the list's height is the strip's own, and the width was checked
    // above.
    list->Add(strip);
    return list;
}

Bitmap ImageList::Image(int32_t index) const {
    if (index < 0 || index >= Count()) {
        return Bitmap();
    }
    return images_[static_cast<size_t>(index)];
}

bool ImageList::IsTransparent(int32_t index, int32_t x, int32_t y) const {
    if (index < 0 || index >= Count()) {
        return false;
    }
    const Bitmap& image = images_[static_cast<size_t>(index)];
    return image.Contains(x, y) && image.GetPixel(x, y) == maskColor_;
}

int32_t ImageList::Add(const Bitmap& strip) {
    if (strip.Height() != imageHeight_ || strip.Width() < imageWidth_) {
        return -1;
    }
    int32_t first = Count();
    // Whole images only: a strip 50 wide cut at 16 gives 3 images and drops 2 columns.
    int32_t added = strip.Width() / imageWidth_;
    // Grows in whole steps: with a growth of 4, a fifth image raises the capacity from 4 to 8.
    while (capacity_ < first + added) {
        capacity_ += growth_;
    }
    for (int32_t i = 0; i < added; ++i) {
        Bitmap image(imageWidth_, imageHeight_);
        for (int32_t y = 0; y < imageHeight_; ++y) {
            for (int32_t x = 0; x < imageWidth_; ++x) {
                image.SetPixel(x, y, strip.GetPixel(i * imageWidth_ + x, y));
            }
        }
        images_.push_back(std::move(image));
    }
    return first;
}

} // namespace platform
