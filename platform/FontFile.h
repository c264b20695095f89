// An open font file that FreeType reads piece by piece. Reading the whole
// file into memory would keep all of it resident for the few tables and
// glyphs a program draws; FreeType copies what it keeps (the metrics and
// character maps) and reads each glyph once, as fonts cache their glyphs.
//
// The file stays readable when another is renamed over it (as the installer
// and the host's package tools do); one cut short in place while open gives
// read errors, which FreeType reports as a bad glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

class FontFile {
  public:
    // Null for a missing or empty file, one that is not a regular file
    // (never waited on), or one larger than `maxBytes`.
    static std::shared_ptr<const FontFile> Open(const std::filesystem::path& path, uint64_t maxBytes);

    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    [[nodiscard]] uint64_t size() const { return size_; }
    // Reads up to `count` bytes at `offset`; the number read.
    size_t Read(uint64_t offset, uint8_t* buffer, size_t count) const;

  private:
    FontFile(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}

    int descriptor_;
    uint64_t size_;
};

} // namespace platform
