/*
 * Encodes a canvas row by row through libpng and reports failure as text. The file and the libpng
 * structures are released by hand on each way out.
 */
#include "PngFile.h"

#include <cstdio>
#include <png.h>

namespace skingen {

std::string WritePng(const Canvas& canvas, const std::string& path) {
    if (canvas.Width() == 0 || canvas.Height() == 0) {
        return "empty picture for " + path;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return "cannot create " + path;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Also catches a failed write structure, as info is then null too.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        return "out of memory writing " + path;
    }
    // libpng reports errors by jumping back here, so this must be set before the calls below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return "libpng failed writing " + path;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, canvas.Width(), canvas.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.Height(); ++y) {
        png_write_row(png, canvas.Row(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing writes out buffered data, so a full disk may show only now.
    bool closed = std::fclose(file) == 0;
    return closed ? std::string() : "cannot finish " + path;
}

} // namespace skingen
