// A described skin's pictures at one display factor, kept in a cache folder
// so that a keyboard started again at the same size does not draw them
// again.
//
// Each entry is a folder CACHE/NAME@FACTOR holding the pictures under the
// names of the skin file's scale-1 pictures, and a list (kListName) written
// last: the entry's key, then every picture's name, size and checksum. The
// key is made of the description's text with every file it includes, the
// font file's identity (device, inode, size, change time) and the factor,
// so an edited description or another font makes the entry stale. An entry
// whose key differs, whose list is unreadable, or one of whose pictures is
// missing or differs from the list is made again, never used. A new entry
// is drawn into a folder of its own and renamed into place whole, so that a
// keyboard that stops half way, or two that start together, never leave a
// half-made entry behind under the entry's name.
#pragma once

#include <filesystem>
#include <string>

namespace skingen {

struct CachedPictures {
    // The entry's folder; empty when the pictures could not be made.
    std::filesystem::path folder;
    // Whether they were drawn now (the entry was missing, stale or damaged).
    bool made = false;
    std::string error;
};

inline constexpr const char* kListName = "pictures.list";

// The entry of the skin `description` (a skin description file, beside its
// includes) at `factor`, its font looked up in `fontFolder`, made under
// `cacheFolder` when it is not there as it should be.
CachedPictures CachedSkinPictures(const std::filesystem::path& cacheFolder,
                                  const std::filesystem::path& description,
                                  const std::filesystem::path& fontFolder, double factor);

} // namespace skingen
