// The FreeType side of a font, shared by Font and FontCatalog only. Fonts
// of one file and face index share one FreeType face (its tables loaded
// once), each with a FreeType size of its own that it makes the face's
// active size before it loads a glyph. The font file is opened once and
// read through a stream of each face's own.
#pragma once

#include "platform/Font.h"
#include "platform/FontCatalog.h"
#include "platform/FontFile.h"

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
    Face() = default;
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    std::shared_ptr<FontCatalog::Library> library;
    std::shared_ptr<const FontFile> file;
    FT_StreamRec stream{};
    FT_Face face = nullptr;

    // Null when FreeType cannot open the file.
    static std::shared_ptr<Face> Open(std::shared_ptr<FontCatalog::Library> library,
                                      std::shared_ptr<const FontFile> file, int32_t index);
    ~Face();
};

} // namespace platform
