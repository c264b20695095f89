/*
 * Decodes PNG data with libpng into a bottom-up blue-green-red bitmap that images share.
 * LoadPngBytes checks the signature, lets ReadPicture fill a Decoding with 8-bit RGB rows, then
 * copies them into a bitmap and only at the end replaces the image's own fields. LoadPng does not
 * decode here but takes a finished image from LoadedSkins. libpng errors travel by longjmp and
 * failed allocations by exception, and both end as a false result.
 */
#include "skin/SkinImage.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "skin/LoadedSkins.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>
#include <vector>

namespace skin {

namespace {

constexpr size_t kSignatureSize = 8;
// Skin pictures are small; a larger file is refused before it is read.

struct ReadSource {
    const unsigned char* data;
    size_t size;
    size_t position;
};

// libpng leaves its structures through a longjmp back into ReadPicture, so
// everything that owns memory lives here, outside the frames it skips.
struct Decoding {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<unsigned char> pixels;
    std::vector<png_bytep> rows;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    size_t rowBytes = 0;

    Decoding() = default;
    Decoding(const Decoding&) = delete;
    Decoding& operator=(const Decoding&) = delete;
    // Runs on success, failure and exception alike, as the object belongs to LoadPngBytes. The
    // info pointer is passed only if it was created.
    ~Decoding() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

void ReadFromSource(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<ReadSource*>(png_get_io_ptr(png));
    // position never exceeds size, so the subtraction cannot wrap. A truncated file ends here
    // through png_error, which does not return, so the copy stays within the data.
    if (source->size - source->position < length) {
        png_error(png, "Read Error");
    }
    std::memcpy(out, source->data + source->position, length);
    source->position += length;
}

// Errors only end the decoding; a skin picture that fails is reported by
// its caller as missing, so nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp /*unused*/) {
    png_longjmp(png, 1);
}
void OnWarning(png_structp /*unused*/, png_const_charp /*unused*/) {}

// Only plain values live in this frame: a longjmp may land here.
bool ReadPicture(Decoding& state, ReadSource& source, bool ignoreChecksums) {
    // The running library's own version: libpng refuses a mismatched one.
    state.png = png_create_read_struct(png_get_libpng_ver(nullptr), nullptr, OnError, OnWarning);
    if (state.png == nullptr) {
        return false;
    }
    state.info = png_create_info_struct(state.png);
    if (state.info == nullptr) {
        return false;
    }
    png_structp png = state.png;
    png_infop info = state.info;
    // Set before the reading calls below, because OnError jumps back here. The second return is
    // non-zero and reports failure, and the caller's Decoding then frees what was allocated.
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Makes png_read_info fail on a side above 8192, before any pixel memory is requested.
    png_set_user_limits(png, SkinImage::kMaxSide, SkinImage::kMaxSide);
    if (ignoreChecksums) {
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    }
    png_set_read_fn(png, &source, ReadFromSource);
    // LoadPngBytes has already checked the 8 signature bytes and starts the source behind them, so
    // libpng must not expect them again.
    png_set_sig_bytes(png, kSignatureSize);
    png_read_info(png, info);

    // These describe the picture as stored; the conversions requested below are chosen from them
    // and take effect only with png_read_update_info.
    int bitDepth = png_get_bit_depth(png, info);
    int colorType = png_get_color_type(png, info);
    bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (bitDepth == 16) {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (hasTransparency) {
        png_set_tRNS_to_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_color_16p background = nullptr;
    // Compositing onto the background already removes the alpha channel; without a background it
    // has to be stripped. Either way three channels remain, as the check below demands.
    if (png_get_bKGD(png, info, &background) != 0) {
        png_set_background(png, background, PNG_BACKGROUND_GAMMA_FILE, 1, 1.0);
    } else if ((colorType & PNG_COLOR_MASK_ALPHA) != 0 || hasTransparency) {
        png_set_strip_alpha(png);
    }
    double fileGamma = 0;
    if (png_get_gAMA(png, info, &fileGamma) != 0) {
        png_set_gamma(png, 2.2, fileGamma);
    }
    png_set_interlace_handling(png);
    // Must follow all the png_set calls, because the row size and channel count read next are
    // those after conversion.
    png_read_update_info(png, info);

    state.width = png_get_image_width(png, info);
    state.height = png_get_image_height(png, info);
    state.rowBytes = png_get_rowbytes(png, info);
    // The copy loop in LoadPngBytes reads 3 bytes per pixel and relies on this. The area limit is
    // separate from the side limit: 8192 by 2048 is exactly allowed, 8192 by 2049 is refused
    // although both sides fit.
    if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8 ||
        state.rowBytes < size_t{state.width} * 3 ||
        int64_t{state.width} * state.height > SkinImage::kMaxPixels) {
        return false;
    }
    state.pixels.resize(state.rowBytes * state.height);
    state.rows.resize(state.height);
    for (png_uint_32 y = 0; y < state.height; ++y) {
        state.rows[y] = state.pixels.data() + y * state.rowBytes;
    }
    png_read_image(png, state.rows.data());
    // Reads on to the end chunk, so a file cut off after its pixel data still fails.
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool SkinImage::LoadPng(platform::TextView path) {
    if (path.empty()) {
        return false;
    }
    std::optional<SkinImage> picture = LoadedSkins::Get().Picture(path);
    if (!picture) {
        return false;
    }
    width_ = picture->width_;
    height_ = picture->height_;
    rowWidth_ = picture->rowWidth_;
    bitmap_ = std::move(picture->bitmap_);
    return true;
}

bool SkinImage::LoadPngBytes(std::string_view bytes, Checksums checksums) {
    if (bytes.size() < kSignatureSize ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, kSignatureSize) != 0) {
        return false;
    }
    ReadSource source{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kSignatureSize};
    try {
        Decoding state;
        if (!ReadPicture(state, source, checksums == Checksums::Ignored)) {
            return false;
        }
        auto width = static_cast<int32_t>(state.width);
        auto height = static_cast<int32_t>(state.height);
        // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8. The side limit keeps the sum
        // far from overflow.
        int32_t rowWidth = (width + 3) & ~3;
        platform::Bitmap bitmap(rowWidth, height);
        for (int32_t y = 0; y < height; ++y) {
            const unsigned char* in = state.rows[y];
            uint8_t* out = bitmap.RowFromTop(y);
            for (int32_t x = 0; x < width; ++x, in += 3, out += 3) {
                // libpng delivers red, green, blue; the bitmap stores blue first.
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        // The last step that can throw; the fields change only after it, so a failed allocation
        // leaves the old picture whole.
        bitmap_ = std::make_shared<const platform::Bitmap>(std::move(bitmap));
        width_ = width;
        height_ = height;
        rowWidth_ = rowWidth;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void SkinImage::ReleaseBitmap() {
    // Gives up only this image's share; others holding the same bitmap keep it.
    bitmap_.reset();
}

void SkinImage::SetBitmap(platform::Bitmap bitmap, int32_t pictureWidth) {
    // The picture can never be wider than its bitmap. The sizes are read before the move below
    // empties the parameter.
    width_ = std::min(pictureWidth, bitmap.Width());
    height_ = bitmap.Height();
    rowWidth_ = bitmap.Width();
    bitmap_ = std::make_shared<const platform::Bitmap>(std::move(bitmap));
}

} // namespace skin
