/*
 * Hands a canvas to the platform's PNG writer and turns the outcome into a message, which is empty
 * on success.
 */
#include "PngFile.h"

#include "platform/PngWriter.h"

namespace skingen {

std::string WritePng(const Canvas& canvas, const std::string& path, PngCompression compression) {
    // Canvas clamps negative sizes to zero, so those end here too.
    if (canvas.Width() == 0 || canvas.Height() == 0) {
        return "empty picture for " + path;
    }
    platform::PngRows rows;
    rows.width = canvas.Width();
    rows.height = canvas.Height();
    rows.row = [&canvas](int32_t y) { return canvas.Row(y); };
    rows.compressionLevel = compression == PngCompression::Smallest ? 9 : 1;
    return platform::WritePng(rows, path) ? std::string() : "cannot write " + path;
}

} // namespace skingen
