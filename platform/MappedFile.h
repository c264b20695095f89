// A host file mapped read-only into memory. Only the pages that are read
// take memory, and they are the page cache's own, shared with every other
// program that maps the file: a font of which a few hundred glyphs are drawn
// costs a small part of its size instead of a private copy of all of it.
//
// The mapping stays valid when the file is replaced by renaming another one
// over it (as the installer and the host's package tools do); a file cut
// short in place while mapped cannot be read past its new end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace platform {

class MappedFile {
  public:
    // Null for a missing or empty file, one that is not a regular file
    // (never waited on), one larger than `maxBytes`, or one that cannot be
    // mapped.
    static std::shared_ptr<const MappedFile> Open(const std::filesystem::path& path, uint64_t maxBytes);

    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    [[nodiscard]] const uint8_t* data() const { return data_; }
    [[nodiscard]] size_t size() const { return size_; }

  private:
    MappedFile(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)), size_(size) {}

    const uint8_t* data_;
    size_t size_;
};

} // namespace platform
