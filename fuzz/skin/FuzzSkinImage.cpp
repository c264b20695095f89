// PNG skin pictures: decoding arbitrary bytes must fail cleanly or give a
// bitmap of the reported size.
#include "skin/SkinImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    skin::SkinImage image;
    // Checksums off: otherwise almost every mutated input stops at the
    // first chunk's checksum.
    if (image.LoadPngBytes(std::string_view(reinterpret_cast<const char*>(data), size),
                           skin::SkinImage::Checksums::Ignored) &&
        (image.bitmap()->Height() != image.height() || image.rowWidth() < image.width())) {
        std::abort();
    }
    return 0;
}
