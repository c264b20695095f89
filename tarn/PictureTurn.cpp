#include "tarn/PictureTurn.h"

#include <cstring>

namespace tarn {

using platform::Bitmap;

namespace {

int32_t RoundUpToFour(int32_t value) {
    return (value + 3) & ~3;
}

} // namespace

Bitmap TurnedBitmap(const Bitmap& source, int32_t k) {
    k = ((k % 4) + 4) % 4;
    const int32_t sourceWidth = source.Width();
    const int32_t sourceHeight = source.Height();
    if (k == 0) {
        return source;
    }
    if (k == 2) {
        Bitmap turned(RoundUpToFour(sourceWidth), sourceHeight);
        for (int32_t y = 0; y < sourceHeight; ++y) {
            const uint8_t* from = source.RowFromTop(y);
            uint8_t* to = turned.RowFromTop(sourceHeight - 1 - y);
            for (int32_t x = 0; x < sourceWidth; ++x) {
                std::memcpy(to + static_cast<size_t>(sourceWidth - 1 - x) * 3,
                            from + static_cast<size_t>(x) * 3, 3);
            }
        }
        return turned;
    }
    // A quarter turn: each row of the new bitmap is one column of the
    // source, read from top to bottom (k = 1) or bottom to top (k = 3).
    const int32_t newWidth = sourceHeight;
    const int32_t newHeight = sourceWidth;
    Bitmap turned(RoundUpToFour(newWidth), newHeight);
    const int32_t stride = source.Stride();
    for (int32_t newY = 0; newY < newHeight; ++newY) {
        uint8_t* to = turned.RowFromTop(newY);
        if (k == 1) {
            // (x, y) -> (y, Ws - 1 - x): new row newY is source column Ws - 1 - newY.
            const int32_t x = sourceWidth - 1 - newY;
            const uint8_t* from = source.RowFromTop(0) + static_cast<size_t>(x) * 3;
            for (int32_t newX = 0; newX < newWidth; ++newX) {
                std::memcpy(to + static_cast<size_t>(newX) * 3, from, 3);
                from -= stride;
            }
        } else {
            // (x, y) -> (Hs - 1 - y, x): new row newY is source column newY,
            // the new column Hs - 1 - y from source row y.
            const int32_t x = newY;
            const uint8_t* from = source.RowFromTop(sourceHeight - 1) + static_cast<size_t>(x) * 3;
            for (int32_t newX = 0; newX < newWidth; ++newX) {
                std::memcpy(to + static_cast<size_t>(newX) * 3, from, 3);
                from += stride;
            }
        }
    }
    return turned;
}

bool TurnPicture(skin::SkinImage& picture, int32_t k) {
    const Bitmap* bitmap = picture.bitmap();
    if (bitmap == nullptr) {
        return false;
    }
    k = ((k % 4) + 4) % 4;
    const int32_t pictureWidth = (k % 2 == 1) ? bitmap->Height() : bitmap->Width();
    Bitmap turned = TurnedBitmap(*bitmap, k);
    picture.SetBitmap(std::move(turned), pictureWidth);
    return true;
}

} // namespace tarn
