/*
 * Turns a skin's description file into the paths and marker colour of a SkinSet. Load checks the
 * name, reads the file from the program folder and hands its bytes to Parse, which takes the lines
 * strictly in order. Fields are overwritten one by one, so a failed reading leaves a mixture of
 * new values and earlier ones.
 */
#include "tarn/SkinSet.h"

#include "skin/InstallPaths.h"
#include "tarn/DeviceFile.h"
#include "tarn/Numbers.h"
#include "tarn/ProgramFolder.h"

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

// A file name from the skin set joined into the skin folder; empty (which
// every reader takes as a missing file) when the name would leave it.
Text JoinName(TextView folder, TextView name, TextView ending) {
    Text fileName = Text(name) + Text(ending);
    // The check covers the name with its ending. A rejected name only empties its own path; Parse
    // goes on to the next line.
    if (!skin::IsPlainFileName(fileName)) {
        return {};
    }
    return Text(folder) + fileName;
}

} // namespace

platform::Color SkinSet::ParseColour(TextView line) {
    Text compact;
    for (char16_t c : line) {
        if (c != u' ') {
            compact.push_back(c);
        }
    }
    const size_t first = compact.find(u',');
    const size_t last = compact.rfind(u',');
    TextView all = compact;
    // With no comma, first is npos and the whole text is red, green and blue being 0. With one,
    // "10,20" gives red 10, green 0, blue 20. With four parts, "1,2,3,4" gives green 2, since
    // ReadDecimal stops at the comma in "2,3", and blue 4.
    TextView red = all.substr(0, first);
    TextView green;
    TextView blue;
    if (first != TextView::npos) {
        green = all.substr(first + 1, last > first ? last - first - 1 : 0);
        blue = all.substr(last + 1);
    }
    // The low 8 bits are kept without clamping: 300 becomes 44 and -1 becomes 255.
    auto low = [](TextView part) { return static_cast<uint8_t>(ReadDecimal(part) & 0xFF); };
    return platform::Rgb(low(red), low(green), low(blue));
}

bool SkinSet::Parse(std::string_view bytes, TextView skinFolder, bool highResolution) {
    const TextView suffix = highResolution ? u"_VGA" : u"";
    SkinFolder = Text(skinFolder);
    ByteLineReader reader(bytes);
    for (int line = 1; line <= 6; ++line) {
        const Text text = reader.NextTrimmed();
        if (text.empty()) {
            return false;
        }
        switch (line) {
        case 1:
            // Only the first character counts, and other text leaves Sideways as it was, which is
            // 1 in a fresh SkinSet.
            if (text.front() == u'0') {
                Sideways = 0;
            }
            break;
        case 2:
            KeyMapPath = JoinName(skinFolder, text, Text(suffix) + u".map");
            break;
        case 3:
            WordListPath = JoinName(skinFolder, text, u".dic");
            break;
        case 4:
            NormalPicturePath = JoinName(skinFolder, text, Text(suffix) + u".png");
            break;
        case 5:
            PressedPicturePath = JoinName(skinFolder, text, Text(suffix) + u".png");
            break;
        case 6:
            ThumbPicturePath = JoinName(skinFolder, text, Text(suffix) + u".png");
            break;
        }
    }
    const Text colour = reader.NextTrimmed();
    if (!colour.empty()) {
        MarkerColour = ParseColour(colour);
    }
    return true;
}

bool SkinSet::Load(TextView skinName) {
    if (!skin::IsPlainFileName(skinName) || skinName.empty()) {
        return false;
    }
    const Text skins = ProgramFolder() + u"Skins\\";
    const Text folder = skins + Text(skinName) + u"\\";
    // Set before the reading, so the folder is known even when the file is missing.
    SkinFolder = folder;
    std::optional<std::string> bytes =
        ReadDeviceFile(skins + Text(skinName) + u".plinth", file_limit::SkinSet);
    if (!bytes) {
        return false;
    }
    return Parse(*bytes, folder, ScreenIsHighResolution());
}

} // namespace tarn
