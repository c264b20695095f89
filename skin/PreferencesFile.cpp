/*
 * Converts the settings record to and from a compact binary form and reads or writes it as one
 * file. Encode and Decode go through the fields in the same fixed order, with no tags or version
 * number in between, so a change to one needs the same change in the other and makes existing
 * files decode differently. Numbers are stored low byte first, strings with a length prefix. Read
 * changes the caller's record only after the whole file has decoded.
 */
#include "skin/PreferencesFile.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <cstdint>

namespace skin {

using platform::Text;
using platform::TextView;

namespace {

// A settings record is a few hundred bytes; a far larger file is damaged.
constexpr uint64_t kMaxFileSize = 1 << 20;

// Collects the encoded bytes in memory. Take moves them out, so it is the last call on a writer.
class ArchiveWriter {
  public:
    void Int32(int32_t value) {
        auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) {
            Byte(static_cast<uint8_t>(bits >> shift));
        }
    }

    // Writes the marker FF FE FF for 16-bit characters, then the length in characters, then the
    // characters. "US" becomes FF FE FF 02 55 00 53 00.
    void String(TextView text) {
        Byte(0xFF);
        Word(0xFFFE);
        size_t length = text.size();
        if (length < 0xFF) {
            Byte(static_cast<uint8_t>(length));
        } else if (length < 0xFFFE) {
            // The byte FF announces a 16-bit length: 300 characters give FF 2C 01. Lengths from
            // 0xFFFE up take the 32-bit form, as 0xFFFE and 0xFFFF have meanings of their own in
            // that field.
            Byte(0xFF);
            Word(static_cast<uint16_t>(length));
        } else {
            Byte(0xFF);
            Word(0xFFFF);
            Int32(static_cast<int32_t>(static_cast<uint32_t>(length)));
        }
        for (char16_t c : text) {
            Word(c);
        }
    }

    std::string Take() { return std::move(bytes_); }

  private:
    void Byte(uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void Word(uint16_t value) {
        Byte(static_cast<uint8_t>(value));
        Byte(static_cast<uint8_t>(value >> 8));
    }

    std::string bytes_;
};

// Reads until the first failure; after that every read fails, so a decoder
// can read all fields and check once at the end.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::string_view bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return bytes_.size(); }

    int32_t Int32() { return static_cast<int32_t>(Unsigned(4)); }

    // Accepts both wide strings, as the writer makes them, and strings without the marker, whose
    // bytes are converted from the code page. A first byte below FF is the length of such a narrow
    // string.
    Text String() {
        bool wide = false;
        uint32_t length = Unsigned(1);
        if (length == 0xFF) {
            length = Unsigned(2);
            if (length == 0xFFFE) {
                wide = true;
                length = Unsigned(1);
                if (length == 0xFF) {
                    length = Unsigned(2);
                }
            }
            // Serves both kinds: 0xFFFF in the 16-bit field means that the real length follows in
            // 32 bits.
            if (length == 0xFFFF) {
                length = Unsigned(4);
            }
        }
        size_t byteCount = wide ? size_t{length} * 2 : size_t{length};
        // Checked before the text is allocated, so a damaged length cannot ask for more characters
        // than the file has bytes left.
        if (!ok_ || byteCount > bytes_.size()) {
            ok_ = false;
            return {};
        }
        std::string_view characters = bytes_.substr(0, byteCount);
        bytes_.remove_prefix(byteCount);
        if (!wide) {
            return platform::FromCodePage(characters);
        }
        Text text(length, u'\0');
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(static_cast<uint8_t>(characters[2 * i]) |
                                            (static_cast<uint8_t>(characters[2 * i + 1]) << 8));
        }
        return text;
    }

    void Fail() { ok_ = false; }

  private:
    // Takes a number of one to four bytes, low byte first: 90 01 00 00 gives 0x190, which is 400.
    // When too few bytes are left it takes none and returns 0.
    uint32_t Unsigned(size_t size) {
        if (!ok_ || bytes_.size() < size) {
            ok_ = false;
            return 0;
        }
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) {
            // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended into the
            // higher bits.
            value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[i])) << (8 * i);
        }
        bytes_.remove_prefix(size);
        return value;
    }

    std::string_view bytes_;
    bool ok_ = true;
};

} // namespace

std::string PreferencesFile::Encode(const Preferences& preferences) {
    const Preferences& p = preferences;
    ArchiveWriter out;
    out.Int32(p.GesturesOn);
    out.Int32(p.StartupActivation);
    out.Int32(p.TapMarkerOn);
    out.Int32(p.KeyFontSize);
    out.String(p.KeyFontName);
    out.Int32(p.EditorFontSize);
    out.String(p.EditorFontName);
    out.Int32(p.FlipKeyboard);
    out.Int32(p.GestureSensitivity);
    // The count written is the list's own, so that the file always holds
    // as many names as it announces.
    const std::vector<Text> none;
    // A released list is written as a count of 0, so it comes back as an empty list and not as
    // nullopt.
    const std::vector<Text>& languages = p.Languages ? *p.Languages : none;
    out.Int32(static_cast<int32_t>(languages.size()));
    for (const Text& language : languages) {
        out.String(language);
    }
    out.String(p.ReservedText);
    out.String(p.TarnSkinName);
    out.Int32(p.CompletionOn);
    out.Int32(p.CompletionMinLength);
    out.Int32(p.ReservedNumber);
    out.Int32(p.CompletionSpace);
    out.Int32(p.AutotextOn);
    out.Int32(p.AutotextSpace);
    out.Int32(p.RepeatOn);
    out.Int32(p.RepeatDelay);
    out.Int32(p.RepeatRate);
    out.Int32(p.KeySoundOn);
    out.String(p.KeySoundName);
    out.String(p.SkinName);
    out.String(p.NumberStyle);
    return out.Take();
}

// Gives nullopt if any field is cut short, an empty file included. Bytes after the last field are
// ignored.
std::optional<Preferences> PreferencesFile::Decode(std::string_view bytes) {
    Preferences p;
    ArchiveReader in(bytes);
    p.GesturesOn = in.Int32();
    p.StartupActivation = in.Int32();
    p.TapMarkerOn = in.Int32();
    p.KeyFontSize = in.Int32();
    p.KeyFontName = in.String();
    p.EditorFontSize = in.Int32();
    p.EditorFontName = in.String();
    p.FlipKeyboard = in.Int32();
    p.GestureSensitivity = in.Int32();
    int32_t count = in.Int32();
    // Each name takes at least one byte, which bounds a sane count.
    if (count < 0 || static_cast<size_t>(count) > in.remaining()) {
        // The remaining reads then yield zeros and empty texts, and the check at the end rejects
        // the record.
        in.Fail();
    }
    std::vector<Text> languages;
    // Testing ok() ends the loop at the first broken name instead of adding empty ones up to the
    // count.
    for (int32_t i = 0; in.ok() && i < count; ++i) {
        languages.push_back(in.String());
    }
    p.ReservedText = in.String();
    p.TarnSkinName = in.String();
    p.CompletionOn = in.Int32();
    p.CompletionMinLength = in.Int32();
    p.ReservedNumber = in.Int32();
    p.CompletionSpace = in.Int32();
    p.AutotextOn = in.Int32();
    p.AutotextSpace = in.Int32();
    p.RepeatOn = in.Int32();
    p.RepeatDelay = in.Int32();
    p.RepeatRate = in.Int32();
    p.KeySoundOn = in.Int32();
    p.KeySoundName = in.String();
    p.SkinName = in.String();
    p.NumberStyle = in.String();
    if (!in.ok()) {
        return std::nullopt;
    }
    // Sets LanguageCount along with the list, so the two agree after loading.
    p.SetLanguages(std::move(languages));
    return p;
}

PreferencesFile::ReadResult PreferencesFile::Read(TextView path, Preferences& preferences) {
    platform::FileSystem& files = platform::Device::Current().files();
    platform::HostFileBytes read = files.Read(path, kMaxFileSize);
    // Tested before the missing bytes below, so that an oversized file counts as damaged and not
    // as unreadable.
    if (read.error == platform::HostFileError::TooLarge) {
        return ReadResult::Malformed;
    }
    std::optional<std::string>& bytes = read.bytes;
    if (!bytes) {
        // The difference matters to LoadPreferences, which creates a new file only for Missing.
        return files.Exists(path) ? ReadResult::Unreadable : ReadResult::Missing;
    }
    std::optional<Preferences> decoded = Decode(*bytes);
    if (!decoded) {
        return ReadResult::Malformed;
    }
    preferences = std::move(*decoded);
    return ReadResult::Loaded;
}

bool PreferencesFile::Write(TextView path, const Preferences& preferences) {
    return platform::Device::Current().files().WriteFile(path, Encode(preferences));
}

} // namespace skin
