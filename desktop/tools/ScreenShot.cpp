// quillet-desktop-shot FILE.png: the whole X screen into a PNG file, for the
// README's pictures of the keyboard at work. Any true-colour screen: each
// pixel is read back through the visual's masks.
#include "platform/PngWriter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// unique_ptr skips its deleter for a null pointer, so a failed open or a failed read closes or
// destroys nothing.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
struct ImageDestroyer {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// An 8-bit component from the bits of `mask` in `pixel`.
uint8_t Component(unsigned long pixel, unsigned long mask) {
    // With an empty mask the shift would be the type's full width, which is undefined, and the
    // division below would be by zero.
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    // Scaled by the mask's own maximum, so a full component gives 255 whatever its width. With
    // mask 0xF800 the shift is 11 and top is 31: a component of 31 gives 255, and 16 gives 16 *
    // 255 / 31 = 131.
    return static_cast<uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

} // namespace

int main(int argc, char** argv) {
    // There are no options, so a name that begins with a dash gets the usage text instead of
    // becoming a file.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quillet-desktop-shot FILE.png\n");
        return 2;
    }
    // Declared before the image, so it is destroyed after it and the connection outlives
    // everything read through it.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    if (!display) {
        std::fprintf(stderr, "shot: no display\n");
        return 3;
    }
    const int screen = DefaultScreen(display.get());
    const int width = DisplayWidth(display.get(), screen);
    const int height = DisplayHeight(display.get(), screen);
    const Visual* visual = DefaultVisual(display.get(), screen);
    // ZPixmap keeps each pixel's bits together, which is what lets XGetPixel's value be taken
    // apart with the visual's masks.
    const std::unique_ptr<XImage, ImageDestroyer> image(
        XGetImage(display.get(), RootWindow(display.get(), screen), 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height), AllPlanes, ZPixmap));
    if (!image) {
        std::fprintf(stderr, "shot: the screen cannot be read\n");
        return 1;
    }
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    platform::PngRows rows;
    rows.width = width;
    rows.height = height;
    // Every call overwrites the same buffer, so a returned row holds only until the next one is
    // asked for. The lambda refers to locals of main and must not be called after they are gone.
    rows.row = [&](int32_t y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image.get(), x, y);
            row[static_cast<size_t>(x) * 3 + 0] = Component(pixel, visual->red_mask);
            row[static_cast<size_t>(x) * 3 + 1] = Component(pixel, visual->green_mask);
            row[static_cast<size_t>(x) * 3 + 2] = Component(pixel, visual->blue_mask);
        }
        return row.data();
    };
    if (!platform::WritePng(rows, argv[1])) {
        std::fprintf(stderr, "shot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
