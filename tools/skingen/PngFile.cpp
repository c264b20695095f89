#include "PngFile.h"

#include "platform/PngWriter.h"

namespace skingen {

std::string WritePng(const Canvas& canvas, const std::string& path) {
    if (canvas.Width() == 0 || canvas.Height() == 0) {
        return "empty picture for " + path;
    }
    platform::PngRows rows;
    rows.width = canvas.Width();
    rows.height = canvas.Height();
    rows.row = [&canvas](int32_t y) { return canvas.Row(y); };
    // The smallest files: they are shipped.
    rows.compressionLevel = 9;
    return platform::WritePng(rows, path) ? std::string() : "cannot write " + path;
}

} // namespace skingen
