// Finds and makes fonts. A face name is looked up first among the font files
// in the device folder "\windows\fonts" (so fonts that setup installs win),
// by family name without regard to case, then through the host's
// fontconfig, which substitutes an installed face for names it does not
// have ("Tahoma"). When neither gives a face, DejaVu Sans is used. A
// character that a font's face lacks is drawn from fontconfig's match for
// the font's spec and that character (a Thai letter from a Thai face), at
// the font's size.
//
// Create never returns null. Fonts of equal specs are shared, and each font
// file is opened once and read piece by piece.
#pragma once

#include "platform/Font.h"
#include "platform/Forward.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class FontMatchCache;
class FontFile;

class FontCatalog {
  public:
    explicit FontCatalog(Device& device);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    std::shared_ptr<const Font> Create(const FontSpec& spec);
    // The font used by drawing contexts with none selected: the default
    // sans face at height 16.
    std::shared_ptr<const Font> DefaultFont();
    // Keeps fontconfig's answers in this host file across runs (see
    // FontMatchCache); without one every run asks fontconfig.
    void SetMatchCache(const std::filesystem::path& file);

    struct Library;
    struct FileEntry;

  private:
    struct Resolved {
        std::filesystem::path file;
        int32_t index = 0;
    };
    std::optional<Resolved> FindInDeviceFolder(const FontSpec& spec);
    std::optional<Resolved> FindThroughFontconfig(const FontSpec& spec, bool anyFamily);
    std::shared_ptr<const Font> Make(const FontSpec& spec, const Resolved& where,
                                     Font::FallbackFinder fallback = {});
    // What a font of `spec` asks for the characters its face lacks.
    Font::FallbackFinder FallbackFinderFor(const FontSpec& spec);
    std::shared_ptr<const Font> FallbackFor(const FontSpec& spec, char32_t codePoint);
    std::optional<Resolved> FindCharacterThroughFontconfig(const FontSpec& spec, char32_t codePoint);

    Device& device_;
    std::shared_ptr<Library> library_;
    std::unique_ptr<FontMatchCache> matchCache_;
    // The scanned device font folder: file, face index, family, weight,
    // italic; rescanned when the folder's listing changes.
    std::vector<FileEntry> deviceFaces_;
    // The host folder of "\windows\fonts" when it was last found.
    std::optional<std::filesystem::path> deviceFolder_;
    std::string deviceFolderStamp_;
    std::string deviceFolderTime_;
    std::vector<std::pair<FontSpec, std::shared_ptr<const Font>>> fonts_;
    // The fonts characters were borrowed from, by spec and face.
    struct FallbackFont {
        FontSpec spec;
        Resolved where;
        std::shared_ptr<const Font> font;
    };
    std::vector<FallbackFont> fallbackFonts_;
    // Fonts reach the catalog through this for their missing characters;
    // it dies with the catalog, after which they draw them missing.
    std::shared_ptr<FontCatalog*> self_;
    std::map<std::filesystem::path, std::shared_ptr<const FontFile>> openFiles_;
    // The faces of the fonts alive, by file and face index.
    std::map<std::pair<std::filesystem::path, int32_t>, std::weak_ptr<Font::Face>> openFaces_;
};

} // namespace platform
