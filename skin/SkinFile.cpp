/*
 * Turns the text of a skin file into picture entries and colours, and picks the path of the
 * picture that suits the screen. FindPicture, FindColour and ReadTable walk the bytes with
 * ForEachLine and share the same two line parsers, so a table holds what the direct look-ups would
 * find. SkinPicture and SkinColour take their table from LoadedSkins instead of calling Open. A
 * line that does not parse is skipped, and the search goes on behind it.
 */
#include "skin/SkinFile.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "skin/InstallPaths.h"
#include "skin/LoadedSkins.h"
#include "skin/ModuleValues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace skin {

using platform::Color;
using platform::Text;
using platform::TextView;

namespace {

constexpr size_t kMaxLineBytes = 255;
// Skin files are a few kilobytes of text; a far larger one is damaged.
constexpr uint64_t kMaxFileSize = 1 << 20;
// Seven characters, blanks and sign included, keep the value at 9,999,999 or less, so ReadDecimal
// cannot overflow an int32.
constexpr size_t kMaxNumberChars = 7;

// Calls visit(line) for each line as the device's line reader returns it,
// until visit returns true.
template <typename Visit> bool ForEachLine(std::string_view bytes, Visit visit) {
    // Each pass removes at least one byte, so the loop ends. A line of 300 bytes is visited as
    // pieces of 255 and 45, each parsed as a line of its own.
    while (!bytes.empty()) {
        size_t length = std::min(bytes.size(), kMaxLineBytes);
        size_t feed = bytes.substr(0, length).find('\n');
        if (feed != std::string_view::npos) {
            length = feed + 1;
        }
        std::string_view line = bytes.substr(0, length);
        bytes.remove_prefix(length);
        // A line is a C string to the reader: it ends at a zero byte.
        line = line.substr(0, line.find('\0'));
        if (visit(line)) {
            return true;
        }
    }
    return false;
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// Leading blanks, a sign and digits, as the run-time library reads an int.
int32_t ReadDecimal(std::string_view text) {
    text = text.substr(0, std::min(text.size(), kMaxNumberChars));
    size_t i = 0;
    while (i < text.size() && IsBlank(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int32_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

// The "%d" conversion: optional blanks, a sign and at least one digit;
// values beyond int32 saturate instead of overflowing.
std::optional<int32_t> ScanInteger(TextView text, size_t& position) {
    while (position < text.size() && IsBlank(text[position])) {
        ++position;
    }
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-')) {
        negative = text[position] == u'-';
        ++position;
    }
    int64_t value = 0;
    bool any = false;
    for (; position < text.size() && text[position] >= u'0' && text[position] <= u'9'; ++position) {
        any = true;
        // Digits past the limit are still consumed but no longer added, so the int64 cannot
        // overflow and position ends after the whole number.
        if (value <= std::numeric_limits<int32_t>::max()) {
            value = value * 10 + (text[position] - u'0');
        }
    }
    if (!any) {
        return std::nullopt;
    }
    value = negative ? -value : value;
    // The clamp follows the sign, so -2147483648 is kept exactly while 2147483648 becomes
    // 2147483647.
    value =
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(value);
}

// The "%ls" conversion: optional blanks, then a run of non-blanks.
std::optional<TextView> ScanWord(TextView text, size_t& position) {
    while (position < text.size() && IsBlank(text[position])) {
        ++position;
    }
    size_t start = position;
    while (position < text.size() && !IsBlank(text[position])) {
        ++position;
    }
    if (position == start) {
        return std::nullopt;
    }
    return text.substr(start, position - start);
}

// Trims blanks, deletes tabs and turns "*=*" and then "*" into one space.
Text NormalisePictureLine(std::string_view line) {
    Text wide = platform::FromCodePage(line);
    size_t first = 0;
    size_t last = wide.size();
    while (first < last && IsBlank(wide[first])) {
        ++first;
    }
    while (last > first && IsBlank(wide[last - 1])) {
        --last;
    }
    // Tabs go first, so that "*\t=*" is a "*=*" too.
    Text untabbed;
    untabbed.reserve(last - first);
    // An inner tab is deleted, not made a blank: "Arrows\tarrows.png 6" becomes "Arrowsarrows.png
    // 6", which lacks a third word and so is no picture line.
    for (size_t i = first; i < last; ++i) {
        if (wide[i] != u'\t') {
            untabbed.push_back(wide[i]);
        }
    }
    Text result;
    result.reserve(untabbed.size());
    for (size_t i = 0; i < untabbed.size(); ++i) {
        const char16_t c = untabbed[i];
        // "Arrows*=*arrows.png*6" becomes "Arrows arrows.png 6"; the three characters are passed
        // by adding 2 here and 1 in the loop.
        if (c == u'*' && i + 2 < untabbed.size() && untabbed[i + 1] == u'=' && untabbed[i + 2] == u'*') {
            result.push_back(u' ');
            i += 2;
            continue;
        }
        result.push_back(c == u'*' ? u' ' : c);
    }
    return result;
}

// A picture line's element name and entry; nullopt for any other line.
std::optional<std::pair<Text, SkinPictureEntry>> ReadPictureLine(std::string_view line) {
    // Tested before trimming, so a slash rules the line out only as its very first byte.
    if (!line.empty() && line.front() == '/') {
        return std::nullopt;
    }
    Text normalised = NormalisePictureLine(line);
    size_t position = 0;
    std::optional<TextView> name = ScanWord(normalised, position);
    // The three scans share position, so each runs only when the one before it succeeded. Text
    // after the frame count is ignored.
    std::optional<TextView> file = name ? ScanWord(normalised, position) : std::nullopt;
    std::optional<int32_t> frames = file ? ScanInteger(normalised, position) : std::nullopt;
    if (!frames) {
        return std::nullopt;
    }
    return std::pair{Text(*name), SkinPictureEntry{Text(*file), *frames}};
}

// A colour line's element name and colour; nullopt for any other line.
std::optional<std::pair<Text, Color>> ReadColourLine(std::string_view line) {
    if (line.empty() || line.front() != '_') {
        return std::nullopt;
    }
    // The first "=" splits the line and the name loses its underscore, so
    // "_KB_Text_color=255,255,255" answers to "KB_Text_color". Blanks before the "=" stay part of
    // the name.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{platform::FromCodePage(line.substr(1, equals - 1)),
                     SkinFile::ParseColourValue(line.substr(equals + 1))};
}

} // namespace

std::optional<SkinFile> SkinFile::Open(TextView skinName) {
    Text path = SkinFilePath(skinName);
    if (path.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> bytes = platform::Device::Current().files().ReadFile(path, kMaxFileSize);
    if (!bytes) {
        return std::nullopt;
    }
    return SkinFile(std::move(*bytes));
}

std::optional<SkinPictureEntry> SkinFile::FindPicture(TextView element) const {
    std::optional<SkinPictureEntry> found;
    ForEachLine(bytes_, [&](std::string_view line) {
        auto picture = ReadPictureLine(line);
        if (!picture || !platform::EqualsIgnoringCase(picture->first, element)) {
            return false;
        }
        found = std::move(picture->second);
        return true;
    });
    return found;
}

std::optional<Color> SkinFile::FindColour(TextView element) const {
    std::optional<Color> found;
    ForEachLine(bytes_, [&](std::string_view line) {
        auto colour = ReadColourLine(line);
        if (!colour || !platform::EqualsIgnoringCase(colour->first, element)) {
            return false;
        }
        found = colour->second;
        return true;
    });
    return found;
}

SkinTable SkinFile::ReadTable() const {
    SkinTable table;
    // Both parsers see each line, because one such as "_a=1 b.png 2" satisfies both: a picture
    // named "_a=1" and a colour named "a". Returning false keeps the walk going to the last line.
    // Duplicates are added too, in file order, which the table needs to let the first one win.
    ForEachLine(bytes_, [&](std::string_view line) {
        if (auto picture = ReadPictureLine(line)) {
            table.AddPicture(std::move(picture->first), std::move(picture->second));
        }
        if (auto colour = ReadColourLine(line)) {
            table.AddColour(std::move(colour->first), colour->second);
        }
        return false;
    });
    return table;
}

// Splits at the first and the last comma, and a missing part reads as 0: "10,20" gives red 10,
// green 0, blue 20. In "1,2,3,4" the green part is "2,3", read as 2, and blue is 4. The casts
// wrap, so 300 becomes 44 and -1 becomes 255.
Color SkinFile::ParseColourValue(std::string_view value) {
    size_t firstComma = value.find(',');
    size_t lastComma = value.rfind(',');
    std::string_view red = value.substr(0, firstComma);
    std::string_view green;
    std::string_view blue;
    if (firstComma != std::string_view::npos) {
        if (lastComma > firstComma) {
            green = value.substr(firstComma + 1, lastComma - firstComma - 1);
        }
        blue = value.substr(lastComma + 1);
    }
    return platform::Rgb(static_cast<uint8_t>(ReadDecimal(red)), static_cast<uint8_t>(ReadDecimal(green)),
                         static_cast<uint8_t>(ReadDecimal(blue)));
}

// "arrows.png" gives "arrows_VGA.PNG"; a name shorter than 4 characters is removed whole.
Text VgaPictureName(TextView fileName) {
    fileName.remove_suffix(std::min<size_t>(fileName.size(), 4));
    return Text(fileName) + u"_VGA.PNG";
}

Text FactorPictureName(TextView fileName, double factor) {
    const size_t dot = fileName.rfind(u'.');
    const TextView stem = fileName.substr(0, dot == TextView::npos ? fileName.size() : dot);
    std::array<char, 32> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), factor);
    return Text(stem) + u"@" + platform::FromUtf8(std::string_view(digits.data(), end)) + u".png";
}

Text SkinPicture(TextView element, TextView skinName, int32_t& frameCount) {
    // The shared pointer must stay alive to the end of the function, as entry points into the
    // table.
    std::shared_ptr<const SkinTable> table = LoadedSkins::Get().Table(SkinFilePath(skinName));
    const SkinPictureEntry* entry = table ? table->FindPicture(element) : nullptr;
    if (entry == nullptr) {
        return {};
    }
    Text name = Module().DisplayScale == 2 ? VgaPictureName(entry->fileName) : entry->fileName;
    Text path = SkinPicturePath(name);
    // Pictures drawn at the factor, where the skin has them.
    if (const double factor = Module().PictureFactor; factor > 0) {
        Text scaled = SkinPicturePath(FactorPictureName(entry->fileName, factor));
        // The scaled name is built from the plain file name, not the "_VGA" one, and replaces path
        // only when the device has that file. The other path is returned without such a test, so
        // it may name a file that is not there. The frame count comes from the skin's line for
        // every variant.
        if (!scaled.empty() && platform::Device::Current().files().Status(scaled)) {
            path = std::move(scaled);
        }
    }
    if (!path.empty()) {
        frameCount = entry->frameCount;
    }
    return path;
}

// A missing colour and a real black both give 0; FindColour tells them apart.
Color SkinColour(TextView element, TextView skinName) {
    std::shared_ptr<const SkinTable> table = LoadedSkins::Get().Table(SkinFilePath(skinName));
    return table ? table->FindColour(element).value_or(0) : 0;
}

} // namespace skin
