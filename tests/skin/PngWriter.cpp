/*
 * Turns a picture description into PNG bytes in memory through libpng. The header and optional
 * chunks are set first, then written ahead of the rows, and libpng hands its output to Append
 * piece by piece.
 */
#include "PngWriter.h"

#include <png.h>
#include <stdexcept>

namespace skin::testing {

namespace {

void Append(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// A string needs no flushing, but a null pointer here would select libpng's default, which treats
// the target as a FILE.
void Flush(png_structp) {}

} // namespace

std::string EncodePng(const PngPicture& picture) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows;
    // libpng takes non-const row pointers, so the rows are copied. The copies must live until the
    // image is written, and there must be one row for each unit of height.
    std::vector<std::vector<uint8_t>> copies = picture.rows;
    rows.reserve(copies.size());
    for (auto& row : copies) {
        rows.push_back(row.data());
    }
    // libpng reports errors by jumping back here, so this must come before the calls that write.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("cannot encode the test picture");
    }
    png_set_write_fn(png, &out, Append, Flush);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Takes whole triples only: 7 bytes give 2 colours and the last byte is ignored.
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3) {
        palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    }
    if (!palette.empty()) {
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    }
    png_color_16 transparentColour{};
    if (!picture.transparency.empty()) {
        if (picture.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, picture.transparency.data(),
                         static_cast<int>(picture.transparency.size()), nullptr);
        } else {
            // Outside palettes one colour is transparent, one element per channel: {10, 20, 30}
            // gives red 10, green 20, blue 30. Missing channels are 0.
            transparentColour.red = transparentColour.gray = picture.transparency[0];
            transparentColour.green = picture.transparency.size() > 1 ? picture.transparency[1] : 0;
            transparentColour.blue = picture.transparency.size() > 2 ? picture.transparency[2] : 0;
            png_set_tRNS(png, info, nullptr, 0, &transparentColour);
        }
    }
    if (picture.background) {
        const std::vector<uint16_t>& values = *picture.background;
        png_color_16 background{};
        // Palette and grey pictures need one value here, colour pictures three.
        if (picture.colorType == PNG_COLOR_TYPE_PALETTE) {
            background.index = static_cast<png_byte>(values[0]);
        } else if ((picture.colorType & PNG_COLOR_MASK_COLOR) == 0) {
            background.gray = values[0];
        } else {
            background.red = values[0];
            background.green = values[1];
            background.blue = values[2];
        }
        png_set_bKGD(png, info, &background);
    }
    if (picture.gamma) {
        png_set_gAMA(png, info, *picture.gamma);
    }
    // Writes the chunks set so far, so the settings above must come first.
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace skin::testing
