/*
 * Finds the folder with a skin's pictures at one factor, and draws them again only when the kept
 * ones no longer match. A key is summed over the description, its includes, the font's file status
 * and the factor. Each entry's list file holds that key with the size and checksum of its
 * pictures, and an entry is valid when its list equals the text built from the files as they are
 * now. Otherwise the pictures are drawn in a separate folder, which is renamed into place and
 * checked again. Failures come back as text in the result.
 */
#include "SkinPictureCache.h"

#include "SkinDescription.h"
#include "SkinWriter.h"
#include "platform/HostFile.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace skingen {

namespace {

constexpr uint64_t kMaxDescriptionSize = 1 << 20;
// A picture at the largest factor is a few megabytes at most.
constexpr uint64_t kMaxPictureSize = uint64_t{64} << 20;
// Changing this text makes older lists unequal, so their entries are drawn again.
constexpr std::string_view kListHeader = "quillet skin pictures 1";

// FNV-1a, 64 bits: a checksum against damage, not against an attacker (the
// cache is the user's own folder).
struct Checksum {
    uint64_t value = 0xcbf29ce484222325ULL;
    void Add(std::string_view bytes) {
        for (const char byte : bytes) {
            // The cast keeps bytes from 0x80 up from spreading their sign into the upper bits. The
            // product wraps at 64 bits, as the algorithm expects.
            value = (value ^ static_cast<unsigned char>(byte)) * 0x100000001b3ULL;
        }
    }
    std::string Hex() const {
        std::array<char, 17> digits{};
        // Sixteen digits hold any 64-bit value. Leading zeros are not written, so the text can be
        // shorter.
        auto [end, error] = std::to_chars(digits.data(), digits.data() + 16, value, 16);
        return std::string(digits.data(), end);
    }
};

std::string FactorText(double factor) {
    std::array<char, 32> digits{};
    // Gives the shortest text that reads back as the same double, whatever the locale: 1.5 becomes
    // "1.5" and 2.0 becomes "2".
    auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), factor);
    return std::string(digits.data(), end);
}

// What the entry's list says of one picture.
struct ListedPicture {
    std::string name;
    uint64_t size = 0;
    std::string checksum;
};

// The list's line of a picture file as it is now; nullopt when it cannot be read.
std::optional<ListedPicture> DescribePicture(const std::filesystem::path& folder, const std::string& name) {
    std::optional<std::string> bytes = platform::ReadHostFileBytes(folder / name, kMaxPictureSize);
    if (!bytes) {
        return std::nullopt;
    }
    Checksum checksum;
    checksum.Add(*bytes);
    return ListedPicture{name, bytes->size(), checksum.Hex()};
}

// Faces come first, then strips, in the order of the description. The order counts, as the list is
// compared as one text.
std::vector<std::string> PictureNames(const SkinDescription& skin) {
    std::vector<std::string> names;
    for (const FaceSpec& face : skin.faces) {
        names.push_back(PictureName(skin, face.file, 1));
    }
    for (const StripSpec& strip : skin.strips) {
        names.push_back(PictureName(skin, strip.file, 1));
    }
    return names;
}

// Builds both the text that is stored and the text it is compared with, so the two cannot drift
// apart in layout.
std::string ListText(const std::string& key, const std::vector<ListedPicture>& pictures) {
    std::string text = std::string(kListHeader) + "\nkey " + key + "\n";
    for (const ListedPicture& picture : pictures) {
        text += picture.name + " " + std::to_string(picture.size) + " " + picture.checksum + "\n";
    }
    return text;
}

// Whether the entry in `folder` has the key and every picture of `names`
// as its list says.
bool EntryHolds(const std::filesystem::path& folder, const std::string& key,
                const std::vector<std::string>& names) {
    std::optional<std::string> list = platform::ReadHostFileBytes(folder / kListName, kMaxDescriptionSize);
    if (!list) {
        return false;
    }
    std::vector<ListedPicture> pictures;
    for (const std::string& name : names) {
        std::optional<ListedPicture> picture = DescribePicture(folder, name);
        if (!picture) {
            return false;
        }
        pictures.push_back(std::move(*picture));
    }
    return *list == ListText(key, pictures);
}

bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings out errors of buffered writes, such as a full disk, before the
    // stream's state is read.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace

CachedPictures CachedSkinPictures(const std::filesystem::path& cacheFolder,
                                  const std::filesystem::path& description,
                                  const std::filesystem::path& fontFolder, double factor) {
    CachedPictures result;
    Checksum key;
    auto readPart = [&](const std::filesystem::path& path) {
        std::optional<std::string> text = platform::ReadHostFileBytes(path, kMaxDescriptionSize);
        if (text) {
            key.Add(path.filename().string());
            // The zero byte parts the name from the contents. Without it, name "ab" with text "c"
            // would add the same bytes as name "a" with text "bc".
            key.Add(std::string(1, '\0'));
            key.Add(*text);
        }
        return text;
    };
    std::optional<std::string> text = readPart(description);
    if (!text) {
        result.error = "cannot read " + description.string();
        return result;
    }
    // Parsing also feeds the key, as includes are read through readPart, so the key may be turned
    // into text only after this. Include names are taken relative to the description's folder.
    ParseResult parsed = ParseSkinDescription(
        *text, [&](const std::string& name) { return readPart(description.parent_path() / name); });
    if (!parsed.error.empty()) {
        result.error = description.filename().string() + ": " + parsed.error;
        return result;
    }
    const SkinDescription& skin = parsed.description;
    const std::filesystem::path font = fontFolder / skin.font;
    struct stat fontStatus {};
    if (skin.font.empty() || stat(font.c_str(), &fontStatus) != 0) {
        result.error = "the skin's font " + font.string() + " is missing";
        return result;
    }
    // The font counts by its identity, size and change time, which saves reading it. Replacing the
    // file or even changing its mode gives a new key.
    key.Add(std::to_string(fontStatus.st_dev) + " " + std::to_string(fontStatus.st_ino) + " " +
            std::to_string(fontStatus.st_size) + " " + std::to_string(fontStatus.st_ctim.tv_sec) + "." +
            std::to_string(fontStatus.st_ctim.tv_nsec) + " " + FactorText(factor));
    const std::string keyText = key.Hex();

    const std::vector<std::string> names = PictureNames(skin);
    const std::filesystem::path entry = cacheFolder / (skin.name + "@" + FactorText(factor));
    if (EntryHolds(entry, keyText, names)) {
        result.folder = entry;
        return result;
    }

    std::error_code error;
    std::filesystem::create_directories(cacheFolder, error);
    // The process id keeps two programs that start at once from drawing into the same folder.
    const std::string unique = std::to_string(getpid()) + "-" + keyText;
    const std::filesystem::path fresh = cacheFolder / (".new-" + skin.name + "-" + unique);
    // Clears what an earlier run with the same id and key may have left, since create_directory
    // returns false for a folder that exists.
    std::filesystem::remove_all(fresh, error);
    if (!std::filesystem::create_directory(fresh, error)) {
        result.error = "cannot make " + fresh.string();
        return result;
    }
    std::vector<ListedPicture> pictures;
    std::string problem = WritePictures(skin, font, factor, fresh, 1, PngCompression::Fastest);
    for (const std::string& name : names) {
        if (!problem.empty()) {
            break;
        }
        std::optional<ListedPicture> picture = DescribePicture(fresh, name);
        if (!picture) {
            problem = "cannot read back " + name;
        } else {
            pictures.push_back(std::move(*picture));
        }
    }
    // The list is written last, from pictures read back from disk, so a folder left half drawn has
    // no matching list.
    if (problem.empty() && !WriteWhole(fresh / kListName, ListText(keyText, pictures))) {
        problem = "cannot write the pictures' list";
    }
    if (!problem.empty()) {
        std::filesystem::remove_all(fresh, error);
        result.error = problem;
        return result;
    }
    // The old entry goes aside first, as a folder cannot be renamed over
    // one that has files; a start that looks in between finds none and
    // makes its own.
    const std::filesystem::path old = cacheFolder / (".old-" + skin.name + "-" + unique);
    std::filesystem::rename(entry, old, error);
    // Errors of these steps are not looked at one by one. The first rename fails when there is no
    // old entry, and this one fails when another process has put its entry there in between.
    std::filesystem::rename(fresh, entry, error);
    std::filesystem::remove_all(old, error);
    std::filesystem::remove_all(fresh, error);
    // This check decides instead of the renames: an entry that another process made with the same
    // key serves just as well.
    if (!EntryHolds(entry, keyText, names)) {
        result.error = "cannot keep the pictures in " + entry.string();
        return result;
    }
    result.folder = entry;
    result.made = true;
    return result;
}

} // namespace skingen
