/*
 * Encodes rows of three-byte pixels through libpng. The bitmap overload only describes its rows as
 * a PngRows and hands them to the other overload, which checks them, writes a temporary file and
 * renames it over the target once everything is out. The libpng calls sit in one helper, which
 * reports failure as false.
 */
#include "platform/PngWriter.h"

#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <png.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// Kept free of objects with destructors: libpng leaves through longjmp.
bool WriteRows(const PngRows& rows, std::FILE* file) {
    // The installed library's own version string: libpng refuses another.
    png_structp png = png_create_write_struct(png_get_libpng_ver(nullptr), nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in a later libpng call jumps back here with a nonzero result. Both structs are
    // freed; the file stays the caller's to close.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    if (rows.compressionLevel >= 0) {
        png_set_compression_level(png, rows.compressionLevel);
    }
    png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width), static_cast<png_uint_32>(rows.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (rows.blueFirst) {
        png_set_bgr(png);
    }
    for (int32_t y = 0; y < rows.height; ++y) {
        png_write_row(png, rows.row(y));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool WritePng(const Bitmap& bitmap, const std::filesystem::path& path) {
    PngRows rows;
    rows.width = bitmap.Width();
    rows.height = bitmap.Height();
    rows.row = [&bitmap](int32_t y) { return bitmap.RowFromTop(y); };
    rows.blueFirst = true;
    return WritePng(rows, path);
}

bool WritePng(const PngRows& rows, const std::filesystem::path& path) {
    if (rows.width <= 0 || rows.height <= 0 || !rows.row || path.empty()) {
        return false;
    }
    // The process id and the counter keep simultaneous writes to one target on different temporary
    // names.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        return false;
    }
    bool written = WriteRows(rows, file);
    // Flush and close stand first in their expressions so that they run even after a failed write,
    // and an error showing only here still counts.
    written = std::fflush(file) == 0 && written;
    written = std::fclose(file) == 0 && written;
    std::error_code error;
    if (written) {
        std::filesystem::rename(temporary, path, error);
        if (!error) {
            return true;
        }
    }
    std::filesystem::remove(temporary, error);
    return false;
}

} // namespace platform
