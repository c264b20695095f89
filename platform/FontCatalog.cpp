/*
 * Resolves a font request to one face of a font file and hands out a shared Font for each spec.
 * Create first checks the device font folder and drops its cached fonts if the font files there
 * changed; then it tries that folder, fontconfig, the default family through fontconfig, a fixed
 * path, and at last a font without a face. Make lets fonts of different sizes share open files and
 * faces. The finder given to those fonts leads back to FallbackFor when their face lacks a
 * character. Family matches go through the match cache once SetMatchCache has installed one.
 */
#include "platform/FontCatalog.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/FontFace.h"
#include "platform/FontFile.h"
#include "platform/FontMatchCache.h"
#include "platform/FontconfigLibrary.h"
#include "platform/FontconfigMatch.h"

#include FT_TRUETYPE_TABLES_H
#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

constexpr char kDefaultFamily[] = "DejaVu Sans";
// Needs no fontconfig: Create goes to this path when its searches gave no font.
constexpr char kDefaultFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The extension is compared in lower case, so ARIAL.TTF counts too. Other files in the folder do
// not enter the stamp, so adding one drops no fonts.
bool IsFontFile(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ttf" || extension == ".otf" || extension == ".ttc";
}

// Font files larger than this are refused as damaged.
constexpr uint64_t kMaxFontFileSize = 64 << 20;

} // namespace

// One face found in the device font folder. A collection file gives several entries with the same
// path, told apart by index.
struct FontCatalog::FileEntry {
    std::filesystem::path file;
    int32_t index = 0;
    Text family;
    int32_t weight = 400;
    bool italic = false;
};

// self_ holds the catalog's address for the fallback finders, which keep only weak pointers to it.
// It goes away with the catalog, and that is how a font that lives longer learns that it can no
// longer ask.
FontCatalog::FontCatalog(Device& device)
    : device_(device), library_(std::make_shared<Library>()), self_(std::make_shared<FontCatalog*>(this)) {}

// Defaulted here, where FileEntry and FontMatchCache are complete types.
FontCatalog::~FontCatalog() = default;

// Serves later searches only; a font already in fonts_ is returned without asking it.
void FontCatalog::SetMatchCache(const std::filesystem::path& file) {
    matchCache_ = std::make_unique<FontMatchCache>(file);
}

// Goes through Create, so repeated calls share one font until the folder's fonts change.
std::shared_ptr<const Font> FontCatalog::DefaultFont() {
    FontSpec spec;
    spec.face = FromUtf8(kDefaultFamily);
    spec.height = 16;
    return Create(spec);
}

// Never returns null: when each search fails the result is a font without a face, which has
// metrics but draws nothing.
std::shared_ptr<const Font> FontCatalog::Create(const FontSpec& spec) {
    // Fonts are looked up again whenever the device font folder changes, so
    // that fonts installed while the device runs are found.
    std::string stamp;
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The folder found before is used while it is there: resolving the
    // device path again costs a stat for each part (and a listing for a
    // part whose case differs) at every font a paint asks for. It is
    // spelled as the package's files make it, so the first resolution needs
    // no listing either.
    std::optional<std::filesystem::path> folder = deviceFolder_;
    if (!folder || !std::filesystem::is_directory(*folder, error)) {
        folder = device_.files().HostPath(u"\\Windows\\fonts");
        // Only a folder that exists is remembered; otherwise the device path is resolved again at
        // the next call.
        deviceFolder_ = folder && std::filesystem::is_directory(*folder, error) ? folder : std::nullopt;
    }
    // The listing is read again only when the folder itself has changed
    // (files are installed by writing a temporary file and renaming it).
    std::string folderStamp;
    if (folder && std::filesystem::is_directory(*folder, error)) {
        folderStamp =
            folder->string() + '|' +
            std::to_string(std::filesystem::last_write_time(*folder, error).time_since_epoch().count());
    }
    // Without a folder this counts as changed and the stamp stays empty, which differs from the
    // stamp of any fonts listed earlier, so the faces of a folder that has gone are dropped.
    bool folderChanged = folderStamp.empty() || folderStamp != deviceFolderTime_;
    deviceFolderTime_ = folderStamp;
    if (!folderChanged) {
        stamp = deviceFolderStamp_;
    } else if (!folderStamp.empty()) {
        for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
            std::error_code entryError;
            if (entry.is_regular_file(entryError) && IsFontFile(entry.path())) {
                files.push_back(entry.path());
            }
        }
        // A directory is listed in no fixed order. Sorting keeps the stamp equal for equal
        // contents, and settles which of two equally good faces comes first.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            auto size = std::filesystem::file_size(file, error);
            auto time = std::filesystem::last_write_time(file, error).time_since_epoch().count();
            // Size and time are included so that a file replaced under the same name is noticed.
            stamp += file.string() + '|' + std::to_string(size) + '|' + std::to_string(time) + '\n';
        }
    }
    // A second check after the folder's time: a folder touched without a change to its font files
    // keeps its fonts.
    if (stamp != deviceFolderStamp_) {
        deviceFolderStamp_ = stamp;
        deviceFaces_.clear();
        // Fonts still held by callers live on through their own shared pointers; only later
        // requests get new ones.
        fonts_.clear();
        fallbackFonts_.clear();
        openFiles_.clear();
        for (const auto& file : files) {
            FT_Face face = nullptr;
            if (!library_->library || FT_New_Face(library_->library, file.c_str(), 0, &face) != 0) {
                continue;
            }
            // The first face is opened just to learn how many the file holds; each is then opened
            // by its own index.
            FT_Long count = face->num_faces;
            FT_Done_Face(face);
            // At most 64 faces are taken from one file, whatever count it claims.
            for (FT_Long index = 0; index < count && index < 64; ++index) {
                if (FT_New_Face(library_->library, file.c_str(), index, &face) != 0) {
                    continue;
                }
                FileEntry entry{file, static_cast<int32_t>(index),
                                FromUtf8(face->family_name ? face->family_name : ""),
                                (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400,
                                (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0};
                // The weight class is finer than the bold flag, which can only tell 400 from 700,
                // so it takes precedence where the table exists.
                if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
                    os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) {
                    entry.weight = os2->usWeightClass;
                }
                // Face::Open refuses faces that do not scale, and a face without a family name
                // could not be found by name.
                if (FT_IS_SCALABLE(face) && !entry.family.empty()) {
                    deviceFaces_.push_back(std::move(entry));
                }
                FT_Done_Face(face);
            }
        }
    }

    // Searched only after the folder check, so that a font from before a change is not returned.
    // The whole spec must be equal, so each height and weight has its own font.
    for (const auto& [cachedSpec, font] : fonts_) {
        if (cachedSpec == spec) {
            return font;
        }
    }

    std::shared_ptr<const Font> font;
    if (!spec.face.empty()) {
        // The device's own folder comes first, so a font installed there wins over a host font of
        // the same family.
        if (auto where = FindInDeviceFolder(spec)) {
            font = Make(spec, *where, FallbackFinderFor(spec));
        }
        // Also reached when the folder had a match but its face could not be opened.
        if (!font) {
            if (auto where = FindThroughFontconfig(spec, true)) {
                font = Make(spec, *where, FallbackFinderFor(spec));
            }
        }
    }
    if (!font) {
        FontSpec fallback = spec;
        fallback.face = FromUtf8(kDefaultFamily);
        if (auto where = FindThroughFontconfig(fallback, false)) {
            // Only the search uses the default family. The font keeps the spec that was asked for,
            // and its fallback finder still looks for characters under that name.
            font = Make(spec, *where, FallbackFinderFor(spec));
        }
    }
    if (!font) {
        font = Make(spec, Resolved{kDefaultFile, 0}, FallbackFinderFor(spec));
    }
    if (!font) {
        font = std::make_shared<const Font>(nullptr, spec, std::filesystem::path{});
    }
    // A font without a face is kept as well, so a request that fails is not searched again until
    // the folder's fonts change.
    fonts_.emplace_back(spec, font);
    return font;
}

std::optional<FontCatalog::Resolved> FontCatalog::FindInDeviceFolder(const FontSpec& spec) {
    const FileEntry* best = nullptr;
    int32_t bestScore = 0;
    for (const auto& entry : deviceFaces_) {
        if (!EqualsIgnoringCase(entry.family, spec.face)) {
            continue;
        }
        // The lowest score wins, and a wrong slant costs more than usual weight differences. For
        // 700 upright, a 400 upright face scores 300 and a 700 italic one 1000, so the upright is
        // taken. On a tie the earlier entry stays.
        int32_t score = std::abs(entry.weight - spec.weight) + (entry.italic != spec.italic ? 1000 : 0);
        if (!best || score < bestScore) {
            best = &entry;
            bestScore = score;
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return Resolved{best->file, best->index};
}

namespace {

// The files and folders whose change may change fontconfig's answers: those
// its configuration read, and the places a user's configuration and fonts
// appear in when they are made.
std::vector<std::filesystem::path> FontconfigInputs(const FontconfigLibrary& fc) {
    std::vector<std::filesystem::path> paths;
    auto add = [&](FcStrList* list) {
        if (!list) {
            return;
        }
        while (FcChar8* path = fc.StrListNext(list)) {
            paths.emplace_back(reinterpret_cast<const char*>(path));
            // The parent folder is listed as well, since creating, renaming or removing a file
            // changes the time of its folder.
            paths.push_back(paths.back().parent_path());
        }
        fc.StrListDone(list);
    };
    // A null configuration means fontconfig's current one.
    add(fc.ConfigGetConfigFiles(nullptr));
    add(fc.ConfigGetConfigDirs(nullptr));
    add(fc.ConfigGetFontDirs(nullptr));
    add(fc.ConfigGetCacheDirs(nullptr));
    const char* home = std::getenv("HOME");
    // A variable that is set but empty counts as unset. Without it and without HOME there is no
    // such folder, and its paths are left out.
    auto base = [&](const char* variable, const char* fallback) -> std::optional<std::filesystem::path> {
        if (const char* value = std::getenv(variable); value && *value) {
            return std::filesystem::path(value);
        }
        if (home && *home) {
            return std::filesystem::path(home) / fallback;
        }
        return std::nullopt;
    };
    if (auto config = base("XDG_CONFIG_HOME", ".config")) {
        paths.push_back(*config / "fontconfig");
        paths.push_back(*config / "fontconfig" / "fonts.conf");
        paths.push_back(*config / "fontconfig" / "conf.d");
    }
    if (auto data = base("XDG_DATA_HOME", ".local/share")) {
        paths.push_back(*data / "fonts");
    }
    if (home && *home) {
        paths.push_back(std::filesystem::path(home) / ".fonts.conf");
        paths.push_back(std::filesystem::path(home) / ".fonts.conf.d");
        paths.push_back(std::filesystem::path(home) / ".fonts");
    }
    return paths;
}

} // namespace

std::optional<FontCatalog::Resolved> FontCatalog::FindThroughFontconfig(const FontSpec& spec,
                                                                        bool anyFamily) {
    // The clamp comes before the cache is asked, so weights out of range share the entry of the
    // nearest valid one: 0 is looked up as 1.
    const FontMatchCache::Query query{ToUtf8(spec.face), std::clamp(spec.weight, 1, 1000), spec.italic,
                                      anyFamily};
    if (matchCache_) {
        // There are two levels of optional: an empty outer one means the query is not in the
        // cache, an empty inner one that fontconfig is known to have no match. Either known answer
        // returns before fontconfig is loaded.
        if (auto known = matchCache_->Find(query)) {
            if (!*known) {
                return std::nullopt;
            }
            return Resolved{(*known)->file, (*known)->index};
        }
    }
    const FontconfigLibrary* fc = FontconfigLibrary::Get();
    // Nothing is stored here, because an absent library is not an answer about the font.
    if (!fc) {
        return std::nullopt;
    }
    std::optional<Resolved> resolved;
    if (auto face = MatchThroughFontconfig(*fc, query.family, query.weight, spec.italic, anyFamily)) {
        resolved = Resolved{face->file, face->index};
    }
    if (matchCache_) {
        // Stays empty when nothing matched, so that misses are remembered too.
        FontMatchCache::Answer answer;
        if (resolved) {
            answer = FontMatchCache::Match{resolved->file, resolved->index};
        }
        matchCache_->Store(query, answer, FontconfigInputs(*fc));
    }
    return resolved;
}

// The finder is stored in fonts that may outlive the catalog, so it holds a copy of the spec and a
// weak pointer. Once the catalog is gone it finds nothing.
Font::FallbackFinder FontCatalog::FallbackFinderFor(const FontSpec& spec) {
    return [catalog = std::weak_ptr<FontCatalog*>(self_),
            spec](char32_t codePoint, int32_t characterHeight) -> std::shared_ptr<const Font> {
        auto self = catalog.lock();
        if (!self) {
            return nullptr;
        }
        FontSpec atHeight = spec;
        // Negative, so that Font reads it as an em height: 16 becomes -16, and the letters keep
        // their size however tall the other face's cell is.
        atHeight.height = -characterHeight;
        return (*self)->FallbackFor(atHeight, codePoint);
    };
}

std::shared_ptr<const Font> FontCatalog::FallbackFor(const FontSpec& spec, char32_t codePoint) {
    auto where = FindCharacterThroughFontconfig(spec, codePoint);
    if (!where) {
        return nullptr;
    }
    // Many characters resolve to the same face, so the font is shared by spec and face, not by
    // character. Its glyph cache then serves them all.
    for (const FallbackFont& known : fallbackFonts_) {
        if (known.spec == spec && known.where.file == where->file && known.where.index == where->index) {
            return known.font;
        }
    }
    // Made without a finder, so a fallback font never looks for another fallback and the search
    // ends after one step.
    std::shared_ptr<const Font> font = Make(spec, *where);
    if (font) {
        fallbackFonts_.push_back({spec, *where, font});
    }
    return font;
}

// Asked only for characters a font lacks, so not kept in the match cache:
// a program whose texts its fonts hold never loads fontconfig for them.
std::optional<FontCatalog::Resolved> FontCatalog::FindCharacterThroughFontconfig(const FontSpec& spec,
                                                                                 char32_t codePoint) {
    const FontconfigLibrary* fc = FontconfigLibrary::Get();
    if (!fc) {
        return std::nullopt;
    }
    FcPattern* pattern = fc->PatternCreate();
    FcCharSet* characters = fc->CharSetCreate();
    std::optional<Resolved> resolved;
    if (pattern && characters && fc->CharSetAddChar(characters, codePoint)) {
        const std::string family = ToUtf8(spec.face);
        fc->PatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        // fontconfig has its own weight scale, on which the OpenType weight 400 is 80.
        fc->PatternAddInteger(pattern, FC_WEIGHT, fc->WeightFromOpenType(std::clamp(spec.weight, 1, 1000)));
        fc->PatternAddInteger(pattern, FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        fc->PatternAddBool(pattern, FC_SCALABLE, FcTrue);
        fc->PatternAddCharSet(pattern, FC_CHARSET, characters);
        // fontconfig requires both substitutions before FontMatch; they apply the configured rules
        // and fill in what the pattern leaves open.
        fc->ConfigSubstitute(nullptr, pattern, FcMatchPattern);
        fc->DefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = fc->FontMatch(nullptr, pattern, &result)) {
            // The best match may still lack the character when no font has it.
            FcCharSet* matched = nullptr;
            FcChar8* file = nullptr;
            int index = 0;
            if (fc->PatternGetCharSet(match, FC_CHARSET, 0, &matched) == FcResultMatch &&
                fc->CharSetHasChar(matched, codePoint) &&
                fc->PatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
                fc->PatternGetInteger(match, FC_INDEX, 0, &index);
                // The file name belongs to the match, so it is copied into a path before the match
                // is destroyed.
                resolved = Resolved{reinterpret_cast<const char*>(file), index};
            }
            fc->PatternDestroy(match);
        }
    }
    // The pattern keeps its own reference to the set, so this one is released separately. Each is
    // tested because either creation may have failed.
    if (characters) {
        fc->CharSetDestroy(characters);
    }
    if (pattern) {
        fc->PatternDestroy(pattern);
    }
    return resolved;
}

std::shared_ptr<const Font> FontCatalog::Make(const FontSpec& spec, const Resolved& where,
                                              Font::FallbackFinder fallback) {
    // Makes an empty entry for a new path. One that is still null is opened here, and Face::Open
    // turns down a null file.
    auto& file = openFiles_[where.file];
    if (!file) {
        file = FontFile::Open(where.file, kMaxFontFileSize);
    }
    // A weak pointer, so that a face closes with the last font that uses it, while fonts of other
    // sizes made before then share it.
    std::weak_ptr<Font::Face>& shared = openFaces_[{where.file, where.index}];
    std::shared_ptr<Font::Face> face = shared.lock();
    if (!face) {
        face = Font::Face::Open(library_, file, where.index);
        if (!face) {
            // Null sends Create on to its next candidate.
            return nullptr;
        }
        shared = face;
    }
    return std::make_shared<const Font>(std::move(face), spec, where.file, std::move(fallback));
}

} // namespace platform
