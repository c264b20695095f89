#include "desktop/CoverPicture.h"

#include "platform/Color.h"

#include <algorithm>
#include <cstdlib>

namespace desktop {

namespace {

// A dark key with a light rim and a white x: it reads on the skins' light
// keys and on a white text box alike.
constexpr platform::Color kKeyFace = platform::Rgb(0x30, 0x30, 0x38);
constexpr platform::Color kKeyRim = platform::Rgb(0xc8, 0xc8, 0xd0);
constexpr platform::Color kCross = platform::Rgb(0xff, 0xff, 0xff);
// The key stands this far from the screen's edges.
constexpr int32_t kMargin = 2;
// The x's arms stop this far inside the key, and are this thick.
constexpr int32_t kCrossInset = 5;
constexpr int32_t kCrossThickness = 2;

} // namespace

void CoverPicture::Open(int32_t width, int32_t height, Corner corner) {
    picture_ = platform::Bitmap(width, height);
    const int32_t left = corner == Corner::TopLeft ? kMargin : width - kMargin - kKeySide;
    key_ = {left, kMargin, left + kKeySide, kMargin + kKeySide};
    keyPressed_ = false;
}

void CoverPicture::Close() {
    picture_ = {};
    key_ = {};
    keyPressed_ = false;
}

platform::Rect CoverPicture::Take(const platform::Bitmap& screen, const platform::Rect& changed) {
    const platform::Rect area = changed.Intersect(
        {0, 0, std::min(screen.Width(), picture_.Width()), std::min(screen.Height(), picture_.Height())});
    if (area.IsEmpty()) {
        return {};
    }
    const auto bytes = static_cast<size_t>(area.Width()) * 3;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        std::copy_n(screen.RowFromTop(y) + static_cast<size_t>(area.left) * 3, bytes,
                    picture_.RowFromTop(y) + static_cast<size_t>(area.left) * 3);
    }
    if (!area.Intersect(key_).IsEmpty()) {
        DrawKey();
    }
    return area;
}

void CoverPicture::DrawKey() {
    for (int32_t y = key_.top; y < key_.bottom; ++y) {
        for (int32_t x = key_.left; x < key_.right; ++x) {
            const bool rim = x == key_.left || x == key_.right - 1 || y == key_.top || y == key_.bottom - 1;
            // Both diagonals of the square inside the inset.
            const int32_t u = x - key_.left;
            const int32_t v = y - key_.top;
            const bool inside = u >= kCrossInset && v >= kCrossInset && u < kKeySide - kCrossInset &&
                                v < kKeySide - kCrossInset;
            const bool cross = inside && (std::abs(u - v) < kCrossThickness ||
                                          std::abs(u + v - (kKeySide - 1)) < kCrossThickness);
            picture_.SetPixel(x, y, cross ? kCross : (rim ? kKeyRim : kKeyFace));
        }
    }
}

CoverPicture::Route CoverPicture::RouteOf(const platform::InputEvent& event) {
    const bool onKey = key_.Contains(event.point);
    switch (event.kind) {
    case platform::InputEvent::Kind::PenDown:
    case platform::InputEvent::Kind::DoubleTap:
        keyPressed_ = onKey;
        return onKey ? Route::Key : Route::Screen;
    case platform::InputEvent::Kind::PenUp:
        if (keyPressed_) {
            keyPressed_ = false;
            return onKey ? Route::Close : Route::Key;
        }
        return Route::Screen;
    default:
        return keyPressed_ ? Route::Key : Route::Screen;
    }
}

} // namespace desktop
