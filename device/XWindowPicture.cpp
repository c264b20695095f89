/*
 * Keeps a 24-bit copy of the device's pixels and draws it, scaled, into one rectangle of an X
 * window. Place must come first, as it sets the size, the rectangle and the scaling the other
 * methods use. Update copies changed pixels into the copy and passes the matching window area to
 * Redraw, which also serves exposures from the copy alone. Requests are queued but not flushed
 * here; that is left to the caller.
 */
#include "device/XWindowPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <cstring>

namespace device {

namespace {

// Pictures go to the server in bands of about this many bytes, so that no
// window-sized buffer is ever made: the allocator would keep one of that
// size for good. A band is kept resident for the life of the window.
constexpr size_t kBandBytes = 64 << 10;

} // namespace

XWindowPicture::XWindowPicture(::Display* display, unsigned long window, PixelFormat format)
    : display_(display), window_(window), gc_(XCreateGC(display, window, 0, nullptr)), format_(format) {}

XWindowPicture::~XWindowPicture() {
    // The graphics context belongs to the connection, so the display must still be open here: a
    // holder has to destroy this object before closing it.
    XFreeGC(display_, gc_);
}

void XWindowPicture::Place(int32_t width, int32_t height, const platform::Rect& content) {
    // At an unchanged size the pixels stay, so calling this before every Update costs no full
    // redraw.
    if (picture_.Width() != width || picture_.Height() != height) {
        picture_ = platform::Bitmap(width, height);
        whole_ = true;
    }
    content_ = content;
    if (width > 0 && height > 0) {
        // Window pixels per picture pixel: a content 480 wide showing a picture 240 wide gives
        // 2.0. An empty picture keeps the old scaling, which avoids a division by zero.
        scaling_ = {static_cast<double>(content.Width()) / width,
                    static_cast<double>(content.Height()) / height};
    }
}

void XWindowPicture::Update(const platform::Bitmap& source, platform::Point origin,
                            const platform::Rect& changed) {
    const platform::Rect bounds{0, 0, picture_.Width(), picture_.Height()};
    const platform::Rect area = whole_ ? bounds : changed.Intersect(bounds);
    if (area.IsEmpty()) {
        return;
    }
    // Cleared only past the empty check, so a picture without pixels still owes its full draw.
    whole_ = false;
    const platform::Rect inSource =
        area.Offset(origin.x, origin.y).Intersect({0, 0, source.Width(), source.Height()});
    // True when the source does not span the area's width, so the row is blacked before the copy.
    // With origin.x -10, an area of columns 0 to 100 and a source 50 wide, inSource spans 0 to 50
    // and lands on picture columns 10 to 59; the rest stays black.
    const bool partRows = inSource.Width() != area.Width();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        uint8_t* row = picture_.RowFromTop(y);
        const int32_t sourceY = origin.y + y;
        const bool inRows = sourceY >= inSource.top && sourceY < inSource.bottom;
        if (!inRows || partRows) {
            std::memset(row + static_cast<size_t>(area.left) * 3, 0, static_cast<size_t>(area.Width()) * 3);
        }
        if (inRows) {
            std::memcpy(row + static_cast<size_t>(inSource.left - origin.x) * 3,
                        source.RowFromTop(sourceY) + static_cast<size_t>(inSource.left) * 3,
                        static_cast<size_t>(inSource.Width()) * 3);
        }
    }
    Redraw(WindowPixelsOf(scaling_, area, {0, 0, content_.Width(), content_.Height()})
               .Offset(content_.left, content_.top));
}

void XWindowPicture::Redraw(const platform::Rect& area) {
    // From window coordinates to ones relative to the content, which the scaler works in; the
    // content's corner is added back when the band is put.
    const platform::Rect window = area.Intersect(content_).Offset(-content_.left, -content_.top);
    if (window.IsEmpty() || picture_.IsEmpty()) {
        return;
    }
    // Rows padded to whole 32-bit units, as the server keeps them, so that
    // Xlib sends the band as it is.
    const auto stride =
        (static_cast<size_t>(window.Width()) * static_cast<size_t>(format_.BytesPerPixel()) + 3) & ~size_t{3};
    // At 480 pixels of 4 bytes the stride is 1920, so a band holds 65536 / 1920 = 34 rows. At
    // least one row is needed, or the loop below would never advance.
    const int32_t bandRows = std::max<int32_t>(1, static_cast<int32_t>(kBandBytes / stride));
    band_.resize(stride * static_cast<size_t>(std::min(bandRows, window.Height())));
    const int screen = DefaultScreen(display_);
    for (int32_t top = window.top; top < window.bottom; top += bandRows) {
        const platform::Rect band{window.left, top, window.right, std::min(window.bottom, top + bandRows)};
        ScalePicture(picture_, scaling_, format_, band, band_.data(), stride);
        XImage* image = XCreateImage(
            display_, DefaultVisual(display_, screen), static_cast<unsigned>(DefaultDepth(display_, screen)),
            ZPixmap, 0, reinterpret_cast<char*>(band_.data()), static_cast<unsigned>(band.Width()),
            static_cast<unsigned>(band.Height()), 32, static_cast<int>(stride));
        if (!image) {
            return;
        }
        // The pixels are written in the server's own layout.
        image->byte_order =
            format_.Order() == PixelFormat::ByteOrder::MostSignificantFirst ? MSBFirst : LSBFirst;
        // Xlib has taken the pixels by the time this returns, so the next band may overwrite the
        // same buffer.
        XPutImage(display_, window_, gc_, image, 0, 0, content_.left + band.left, content_.top + band.top,
                  static_cast<unsigned>(band.Width()), static_cast<unsigned>(band.Height()));
        image->data = nullptr; // the pixels are ours, not Xlib's
        XDestroyImage(image);
    }
}

platform::Point XWindowPicture::ToPicture(int32_t x, int32_t y) const {
    if (picture_.IsEmpty()) {
        return {};
    }
    // Rounds toward zero, so at scale 2 window columns 4 and 5 both give picture column 2. The
    // clamp matters in a drag, which can report positions outside the window.
    return {std::clamp(static_cast<int32_t>((x - content_.left) / scaling_.x), 0, picture_.Width() - 1),
            std::clamp(static_cast<int32_t>((y - content_.top) / scaling_.y), 0, picture_.Height() - 1)};
}

} // namespace device
