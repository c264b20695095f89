// Checks the data the system ships: the generated skins agree with the key
// tables that show them, the language files follow their format and the
// keys' fixed roles, and the autotext list, key sound and font are usable.
#include "KeyTables.h"
#include "LanguageChecker.h"
#include "device/PackageList.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <png.h>
#include <set>
#include <sstream>

namespace data_files {
namespace {

const std::filesystem::path kData = QUILLET_DATA_DIR;
const std::filesystem::path kBuild = QUILLET_BUILD_DIR;
const std::vector<std::string> kSkins = {"blue", "graphite"};
const std::vector<std::string> kLanguages = {"US", "French", "German", "Spanish", "Vietnamese"};

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    bool IsTransparent(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return p[0] == 255 && p[1] == 0 && p[2] == 255;
    }
};

std::optional<Picture> LoadPicture(const std::filesystem::path& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        return std::nullopt;
    }
    return picture;
}

// The skin file read as the keyboard reads it: colour lines begin with '_',
// picture lines give element, file and frame count once tabs are dropped
// and "*=*" and '*' become blanks.
struct SkinFile {
    std::map<std::string, std::string> colours; // upper-cased name -> "r,g,b"
    struct Entry {
        std::string file;
        int frames;
    };
    std::map<std::string, Entry> pictures; // upper-cased name, first line wins
};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

SkinFile ReadSkin(const std::string& text) {
    SkinFile skin;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line[0] == '_') {
            size_t equals = line.find('=');
            if (equals != std::string::npos) {
                skin.colours.emplace(Upper(line.substr(1, equals - 1)), line.substr(equals + 1));
            }
        }
        if (line.empty() || line[0] == '/') {
            continue;
        }
        std::erase(line, '\t');
        for (size_t at = line.find("*=*"); at != std::string::npos; at = line.find("*=*")) {
            line.replace(at, 3, " ");
        }
        std::replace(line.begin(), line.end(), '*', ' ');
        std::istringstream fields(line);
        std::string element;
        std::string file;
        int frames = 0;
        if (fields >> element >> file >> frames) {
            skin.pictures.emplace(Upper(element), SkinFile::Entry{file, frames});
        }
    }
    return skin;
}

std::string VgaName(const std::string& file) {
    return file.substr(0, file.size() - 4) + "_VGA.PNG";
}

const std::vector<std::string> kFaceElements = {
    "Btn_Alphabet",  "Btn_Func_Alphabet", "Btn_Enter1", "Btn_Enter2", "Btn_Digit",    "Btn_Func",
    "Btn_Func_Calc", "Btn_Switch_Calc",   "Btn_Clear",  "Btn_Equal",  "Btn_Func_Date"};
// Each strip with the number of frames its panels ask for: the key tables'
// largest frame + 1, the calculator's format and unit cells 11 to 13, the
// date panels' images 0 to 6 and labels 3, 5 and 7, the tip labels 0 to 2,
// and the switch pictures of every panel (full-screen keyboard, keypad,
// calculator, alphabet, tip, date, span).
const std::map<std::string, int> kStripFrames = {
    {"SwitchWnd", 7},  {"Arrows", 7},           {"CtrlButton", 6},         {"Edit_Calc", 6},
    {"Operators", 11}, {"Arithmetic_Func", 14}, {"Trigonometry_Func", 14}, {"Tip", 3},
    {"Date_Time", 7},  {"Date_Time_Func", 8}};
const std::vector<std::string> kColourElements = {
    "Alphabet_bkgr", "Numpad_bkgr",     "Calc_bkgr",  "Tip_bkgr",   "Date_Time_bkgr",
    "KB_Text_color", "Lang_Text_color", "LED_border", "Tip_border", "Date_Time_border"};

class SkinTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        auto text = ReadFile(kData / "skins" / (GetParam() + ".sip"));
        ASSERT_TRUE(text.has_value()) << GetParam() << ".sip is missing";
        skin_ = ReadSkin(*text);
    }

    // Both resolutions of an element; fails the test when either is missing.
    std::pair<Picture, Picture> Pictures(const std::string& element, int* frames = nullptr) {
        auto entry = skin_.pictures.find(Upper(element));
        if (entry == skin_.pictures.end()) {
            ADD_FAILURE() << element << " is not in the skin";
            return {};
        }
        if (frames) {
            *frames = entry->second.frames;
        }
        auto normal = LoadPicture(kData / "skins" / entry->second.file);
        auto vga = LoadPicture(kData / "skins" / VgaName(entry->second.file));
        EXPECT_TRUE(normal.has_value()) << entry->second.file;
        EXPECT_TRUE(vga.has_value()) << VgaName(entry->second.file);
        return {normal.value_or(Picture{}), vga.value_or(Picture{})};
    }

    SkinFile skin_;
};

TEST_P(SkinTest, EveryElementHasItsPicturesWithTheHighResolutionOneTwiceTheSize) {
    std::vector<std::string> elements = kFaceElements;
    for (const auto& [strip, frames] : kStripFrames) {
        elements.push_back(strip);
    }
    for (const std::string& element : elements) {
        auto [normal, vga] = Pictures(element);
        EXPECT_GT(normal.width, 0) << element;
        // The lower return key's face, notched where the upper part joins, is
        // as wide as the doubled key is drawn (2 x 26 + 1 a half), so that it
        // is copied, never stretched.
        const int32_t narrower = element == "Btn_Enter2" ? 2 : 0;
        EXPECT_EQ(vga.width, 2 * normal.width - narrower) << element;
        EXPECT_EQ(vga.height, 2 * normal.height) << element;
    }
}

TEST_P(SkinTest, EveryColourElementHasThreeComponents) {
    for (const std::string& element : kColourElements) {
        auto found = skin_.colours.find(Upper(element));
        ASSERT_NE(found, skin_.colours.end()) << element;
        int red = -1;
        int green = -1;
        int blue = -1;
        char comma1 = 0;
        char comma2 = 0;
        std::istringstream value(found->second);
        value >> red >> comma1 >> green >> comma2 >> blue;
        EXPECT_TRUE(comma1 == ',' && comma2 == ',' && red >= 0 && red < 256 && green >= 0 && green < 256 &&
                    blue >= 0 && blue < 256)
            << element << "=" << found->second;
    }
}

// Every face is as tall as the tallest key that uses it, plus one row, and
// no key using it is shorter by more than that row. Its halves are wide
// enough for the three-part stretch.
TEST_P(SkinTest, FacesFitTheKeysOfTheAlphabetKeypadAndTipPanel) {
    auto check = [&](const std::vector<KeyRow>& keys, const char* panel) {
        std::map<std::string, std::pair<int, int>> heights; // face -> drawn heights min, max
        for (const auto& key : keys) {
            int drawn = key.bottom - key.top + 1;
            auto [entry, added] = heights.try_emplace(key.face, drawn, drawn);
            entry->second.first = std::min(entry->second.first, drawn);
            entry->second.second = std::max(entry->second.second, drawn);
        }
        for (const auto& [face, range] : heights) {
            auto [normal, vga] = Pictures(face);
            EXPECT_EQ(normal.height, range.second) << panel << " " << face;
            EXPECT_LE(range.second - range.first, 1) << panel << " " << face;
            EXPECT_EQ(normal.width % 2, 0) << face;
            EXPECT_GE(normal.width / 2, 4) << face;
        }
    };
    check(AlphabetKeys(), "alphabet");
    check(KeypadKeys(), "keypad");
    check(TipKeys(), "tip");
    check(CalculatorKeys(), "calculator");
    check(DateKeys(), "date");
    check(SpanKeys(), "span");
}

TEST_P(SkinTest, StripsHoldTheirFramesInEqualWidthsAndEveryFrameShowsSomething) {
    for (const auto& [strip, wanted] : kStripFrames) {
        int frames = 0;
        auto [normal, vga] = Pictures(strip, &frames);
        EXPECT_EQ(frames, wanted) << strip;
        if (frames <= 0 || normal.width == 0) {
            continue;
        }
        for (const Picture* picture : {&normal, &vga}) {
            ASSERT_EQ(picture->width % frames, 0) << strip;
            int frameWidth = picture->width / frames;
            for (int frame = 0; frame < frames; ++frame) {
                bool inked = false;
                for (int y = 0; y < picture->height && !inked; ++y) {
                    for (int x = frame * frameWidth; x < (frame + 1) * frameWidth && !inked; ++x) {
                        inked = !picture->IsTransparent(x, y);
                    }
                }
                EXPECT_TRUE(inked) << strip << " frame " << frame << " is empty at width " << picture->width;
            }
        }
    }
}

TEST_P(SkinTest, GlyphFramesFitInsideTheKeysThatShowThem) {
    std::map<std::string, int> counts;
    for (const auto& [strip, frames] : kStripFrames) {
        counts[strip] = frames;
    }
    for (const auto* keys :
         {&AlphabetKeys(), &KeypadKeys(), &TipKeys(), &CalculatorKeys(), &DateKeys(), &SpanKeys()}) {
        for (size_t i = 0; i < keys->size(); ++i) {
            if ((*keys)[i].strip.empty()) {
                continue;
            }
            auto [normal, vga] = Pictures((*keys)[i].strip);
            int frameWidth = normal.width / counts[(*keys)[i].strip];
            EXPECT_LT((*keys)[i].frame, counts[(*keys)[i].strip]) << "key " << i;
            EXPECT_LE(frameWidth, (*keys)[i].right - (*keys)[i].left + 1)
                << "key " << i << " " << (*keys)[i].strip;
            EXPECT_LE(normal.height, (*keys)[i].bottom - (*keys)[i].top + 1)
                << "key " << i << " " << (*keys)[i].strip;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedSkins, SkinTest, ::testing::ValuesIn(kSkins));

// What each SwitchWnd frame switches to, from the keypad, whose switch keys
// carry fixed codes: frame 0 code 1, frame 2 code 2, frame 3 code 3; the
// calculator shows frame 1 on its keypad key (code 4).
const std::map<int, int> kSwitchCodeOfFrame = {{0, 1}, {1, 4}, {2, 2}, {3, 3}};
// Arrows frames 0 to 3 on the keypad: down, up, left, right.
const int kArrowKeyOfFrame[4] = {0x28, 0x26, 0x25, 0x27};

class LanguageTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        auto bytes = ReadFile(kData / "languages" / (GetParam() + ".lang"));
        ASSERT_TRUE(bytes.has_value()) << GetParam();
        check_ = CheckLanguage(*bytes);
    }
    LanguageCheck check_;
};

TEST_P(LanguageTest, FollowsTheFormatWithOneLinePerKey) {
    for (const std::string& problem : check_.problems) {
        ADD_FAILURE() << GetParam() << ": " << problem;
    }
    EXPECT_EQ(check_.keys.size(), 64u);
}

// The keys with fixed roles, which every language shares; `name` says
// which file failed.
void ExpectFixedRoles(const LanguageCheck& check, const std::string& name) {
    ASSERT_EQ(check.keys.size(), 64u) << name;
    auto code = [&](int key, int variant = 0) { return check.keys[key].variants[variant].value; };
    for (int key = 0; key < 64; ++key) {
        const KeyRow& row = AlphabetKeys()[key];
        KeyKind kind = check.keys[key].kind;
        if (std::string(row.strip) == "SwitchWnd") {
            ASSERT_EQ(kind, KeyKind::Switch) << name << " key " << key;
            EXPECT_EQ(code(key), kSwitchCodeOfFrame.at(row.frame))
                << name << " key " << key << " shows frame " << row.frame;
        } else if (std::string(row.strip) == "Arrows" && row.frame < 4) {
            ASSERT_EQ(kind, KeyKind::VirtualKey) << name << " key " << key;
            EXPECT_EQ(code(key), kArrowKeyOfFrame[row.frame]) << name << " key " << key;
        } else if (row.frame == -1 && key != 59) {
            // A label key may also be a dead key that chooses an accent set.
            EXPECT_TRUE(kind == KeyKind::Character || kind == KeyKind::AlternateSet)
                << name << " key " << key << " shows a label";
        }
    }
    EXPECT_EQ(check.keys[13].kind, KeyKind::VirtualKey);
    EXPECT_EQ(code(13, 0), 0x08) << name; // backspace, frame 5
    EXPECT_EQ(code(13, 1), 0x2E) << name; // delete when shifted, frame 6
    EXPECT_EQ(code(14), 0x09) << name;
    EXPECT_EQ(code(27), 0x14) << name;
    EXPECT_EQ(code(40), 0x10) << name;
    EXPECT_EQ(code(52), 0x11) << name;
    EXPECT_EQ(check.keys[53].kind, KeyKind::AlternateSet) << name;
    EXPECT_EQ(check.keys[59].kind, KeyKind::Language) << name;
    EXPECT_EQ(check.keys[39].variants[0].label, u"\r") << name;
    EXPECT_EQ(check.keys[51].variants[0].label, u"\r") << name;
    EXPECT_EQ(check.keys[58].variants[0].label, u" ") << name;
}

TEST_P(LanguageTest, KeysWithFixedRolesHaveThem) {
    ExpectFixedRoles(check_, GetParam());
}

TEST_P(LanguageTest, AlternateSetKeysChooseSetsThatExist) {
    size_t longest = 0;
    for (const KeyLine& key : check_.keys) {
        longest = std::max(longest, key.variants.size());
    }
    for (size_t key = 0; key < check_.keys.size(); ++key) {
        if (check_.keys[key].kind != KeyKind::AlternateSet) {
            continue;
        }
        for (const Variant& variant : check_.keys[key].variants) {
            if (variant.flags == 0x50) {
                EXPECT_GE(variant.value, 1) << "key " << key;
                EXPECT_LT(2 * static_cast<size_t>(variant.value), longest) << "key " << key;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, LanguageTest, ::testing::ValuesIn(kLanguages));

// The languages written at build time from the system's keyboard layouts
// (tools/xkblang): a hundred and more, each in the format with the fixed
// keys of the hand-made ones and a character on both variants of every
// layout key, and none taking a hand-made language's name.
TEST(LayoutLanguages, FollowTheFormatWithTheFixedKeysAndCharactersOnEveryLayoutKey) {
    std::set<std::string> handMade;
    for (const std::string& name : kLanguages) {
        std::string lowered = name + ".lang";
        std::transform(lowered.begin(), lowered.end(), lowered.begin(), ::tolower);
        handMade.insert(lowered);
    }
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kBuild / "languages")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".lang") {
            continue;
        }
        ++count;
        EXPECT_FALSE(handMade.contains(name)) << name << " would replace a hand-made language";
        auto bytes = ReadFile(entry.path());
        ASSERT_TRUE(bytes.has_value()) << name;
        LanguageCheck check = CheckLanguage(*bytes);
        for (const std::string& problem : check.problems) {
            ADD_FAILURE() << name << ": " << problem;
        }
        ExpectFixedRoles(check, name);
        if (check.keys.size() != 64u) {
            continue;
        }
        for (int key = 0; key < 64; ++key) {
            if (AlphabetKeys()[key].frame != -1 || key == 59) {
                continue;
            }
            ASSERT_GE(check.keys[key].variants.size(), 2u) << name << " key " << key;
            EXPECT_EQ(check.keys[key].kind, KeyKind::Character) << name << " key " << key;
            EXPECT_EQ(check.keys[key].variants[0].label.size(), 1u) << name << " key " << key;
            EXPECT_EQ(check.keys[key].variants[1].label.size(), 1u) << name << " key " << key;
        }
    }
    EXPECT_GE(count, 100u);
}

// Ctrl with a key sends the key's entry of the control-code table, so the
// US layout must put on each key the character whose control code that is.
TEST(UsLanguage, CharactersAgreeWithTheControlCodeTable) {
    auto bytes = ReadFile(kData / "languages" / "US.lang");
    ASSERT_TRUE(bytes.has_value());
    LanguageCheck check = CheckLanguage(*bytes);
    ASSERT_EQ(check.keys.size(), 64u);
    const std::map<int, char16_t> punctuation = {{0x00, u'2'}, {0x1E, u'6'},  {0x1F, u'-'}, {0x1B, u'['},
                                                 {0x1D, u']'}, {0x1C, u'\\'}, {0x20, u' '}};
    for (int key = 0; key < 64; ++key) {
        int control = AlphabetKeys()[key].control;
        if (control < 0 || key == 13) { // backspace sends a virtual key, never its 0x7F
            continue;
        }
        ASSERT_EQ(check.keys[key].kind, KeyKind::Character) << "key " << key;
        // Ctrl and return give a line feed, as Ctrl and j do.
        bool isReturn = key == 39 || key == 51;
        char16_t expected = isReturn                             ? u'\r'
                            : control >= 0x01 && control <= 0x1A ? u'a' + control - 1
                                                                 : punctuation.at(control);
        EXPECT_EQ(check.keys[key].variants[0].label, std::u16string(1, expected)) << "key " << key;
    }
    EXPECT_EQ(check.keys[43].variants[0].label, u"c");
}

TEST(Autotext, IsUtf16WithOneAbbreviationAndExpansionPerLine) {
    auto bytes = ReadFile(kData / "autotext.aut");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_EQ(bytes->size() % 2, 0u);
    std::u16string text;
    for (size_t i = 0; i < bytes->size(); i += 2) {
        text.push_back(static_cast<char16_t>(static_cast<uint8_t>((*bytes)[i]) |
                                             static_cast<uint8_t>((*bytes)[i + 1]) << 8));
    }
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text[0], u'\xFEFF') << "a byte-order mark would become part of the first abbreviation";
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(u'\n', start);
        std::u16string line = text.substr(start, end == std::u16string::npos ? end : end + 1 - start);
        start = end == std::u16string::npos ? text.size() : end + 1;
        EXPECT_LE(line.size(), 254u);
        size_t mark = line.find(u'\x0006');
        ASSERT_NE(mark, std::u16string::npos);
        std::u16string expansion = line.substr(mark + 1);
        while (!expansion.empty() && (expansion.back() == u'\r' || expansion.back() == u'\n')) {
            expansion.pop_back();
        }
        ASSERT_GT(mark, 0u) << "an empty abbreviation matches everything";
        EXPECT_FALSE(expansion.empty());
        entries.emplace_back(line.substr(0, mark), expansion);
    }
    EXPECT_NE(std::find(entries.begin(), entries.end(),
                        std::pair<std::u16string, std::u16string>(u"btw", u"by the way")),
              entries.end());
    // The first match wins and abbreviations match at the end of the typed
    // text, so an earlier one that ends a later one would hide it.
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t j = i + 1; j < entries.size(); ++j) {
            const std::u16string& early = entries[i].first;
            const std::u16string& late = entries[j].first;
            EXPECT_FALSE(late.size() >= early.size() &&
                         late.compare(late.size() - early.size(), early.size(), early) == 0)
                << "an abbreviation hides a later one";
        }
    }
}

uint32_t LittleEndian(const std::string& bytes, size_t at, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    }
    return value;
}

TEST(KeySound, IsAShortPcmWave) {
    auto bytes = ReadFile(kData / "sounds" / "sound 01.wav");
    ASSERT_TRUE(bytes.has_value());
    ASSERT_GE(bytes->size(), 44u);
    EXPECT_EQ(bytes->substr(0, 4), "RIFF");
    EXPECT_EQ(LittleEndian(*bytes, 4, 4), bytes->size() - 8);
    EXPECT_EQ(bytes->substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(*bytes, 20, 2), 1u); // PCM
    uint32_t bytesPerSecond = LittleEndian(*bytes, 28, 4);
    EXPECT_EQ(bytes->substr(36, 4), "data");
    uint32_t dataBytes = LittleEndian(*bytes, 40, 4);
    EXPECT_EQ(dataBytes, bytes->size() - 44);
    ASSERT_GT(bytesPerSecond, 0u);
    EXPECT_LT(1000.0 * dataBytes / bytesPerSecond, 100.0) << "a key click must be short";
}

// The package's fonts come from the host: each names a family installed
// here (the package depends on its Debian package) whose file is TrueType,
// under the name setup moves it to \windows\fonts with.
TEST(Fonts, ThePackagesFontsAreTrueTypeFilesOfTheHost) {
    auto list = ReadFile(kData / "package.list");
    ASSERT_TRUE(list);
    const device::PackageList parsed = device::ParsePackageList(*list);
    ASSERT_TRUE(parsed.error.empty()) << parsed.error;
    int fonts = 0;
    for (const auto& entry : parsed.entries) {
        if (!device::IsFontSource(entry.source)) {
            continue;
        }
        const auto files = device::ResolveSource(entry.source, {}, {});
        ASSERT_EQ(files.size(), 1u) << entry.source;
        auto bytes = ReadFile(files.front());
        ASSERT_TRUE(bytes && bytes->size() > 4);
        EXPECT_EQ(bytes->substr(0, 4), std::string("\0\1\0\0", 4)) << files.front();
        EXPECT_TRUE(entry.target.ends_with("\\" + files.front().filename().string())) << entry.target;
        ++fonts;
    }
    EXPECT_GE(fonts, 1);
}

} // namespace
} // namespace data_files
