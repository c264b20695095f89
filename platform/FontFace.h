// The FreeType side of a font, shared by Font and FontCatalog only. Each
// Font owns its own FreeType face (a face has one active size), opened from
// the font file's mapped bytes, which are mapped once and shared.
#pragma once

#include "platform/Font.h"
#include "platform/FontCatalog.h"
#include "platform/MappedFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>

namespace platform {

struct FontCatalog::Library {
    FT_Library library = nullptr;
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct Font::Face {
    std::shared_ptr<FontCatalog::Library> library;
    std::shared_ptr<const MappedFile> bytes;
    FT_Face face = nullptr;

    // Null when FreeType cannot open the bytes.
    static std::shared_ptr<Face> Open(std::shared_ptr<FontCatalog::Library> library,
                                      std::shared_ptr<const MappedFile> bytes, int32_t index);
    ~Face();
};

} // namespace platform
