// quillet-desktop-shot FILE.png: the whole X screen into a PNG file, for the
// README's pictures of the keyboard at work.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <png.h>
#include <vector>

// Exit codes tell the failures apart: 2 for wrong arguments, 3 for no display, 1 when the screen
// cannot be read or the file cannot be written. A name that starts with a dash counts as a wrong
// argument, so an option such as --help never becomes a file.
int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: quillet-desktop-shot FILE.png\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "shot: no display\n");
        return 3;
    }
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "shot: the screen cannot be read\n");
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The order of the tests matters: a non-null info implies a non-null png, which png_jmpbuf
    // needs. A libpng error in a later call jumps back here and ends in the same message.
    if (!file || !info || setjmp(png_jmpbuf(png))) {
        std::fprintf(stderr, "shot: cannot write %s\n", argv[1]);
        return 1;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red is taken from bits 16 to 23, green from 8 to 15 and blue from 0 to 7: pixel
            // 0x336699 becomes the bytes 33, 66, 99.
            const unsigned long pixel = XGetPixel(image, x, y);
            row[static_cast<size_t>(x) * 3 + 0] = static_cast<png_byte>((pixel >> 16) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((pixel >> 8) & 0xFF);
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>(pixel & 0xFF);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    // The file is closed only after libpng has finished, as png_write_end still writes through it.
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
