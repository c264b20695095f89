// The one list of settings against an installed package: every name with
// its kind, allowed values and default, values it must refuse and take, the
// settings program's all-or-nothing rule, and the README's table of
// settings, which must say what the list says.
#include "device/settings/SettingList.h"

#include "device/Handheld.h"
#include "device/settings/SettingsProgram.h"
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "skin/InstallPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>

namespace {

using settings::SettingKind;

// Gives each test an installed handheld, since the allowed skins, languages and sounds are checked
// against what is installed. GoogleTest makes a new fixture object for each test, so each one
// installs anew.
class SettingListTest : public ::testing::Test {
  protected:
    // The order matters: the handheld is started, then the package is installed, and only then is
    // the settings code pointed at the installation. A failed install ends SetUp at the assertion,
    // and GoogleTest then skips the test body.
    void SetUp() override {
        device::HandheldOptions options;
        options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
        // The directories are string literals set by the build, so they join with the path that
        // follows at compile time.
        options.package.buildDir = QUILLET_BUILD_DIR;
        options.package.dataDir = QUILLET_SOURCE_DIR "/data";
        handheld_ = std::make_unique<device::Handheld>(options);
        std::string error;
        handheld_->Start();
        ASSERT_TRUE(handheld_->Install(error)) << error;
        settings::UseInstallation();
    }

    std::unique_ptr<device::Handheld> handheld_;
};

// One expected row of the list. A number's allowed values are written as lowest..highest, those of
// a choice are joined by bars, and a font's are just the word text.
struct ListedSetting {
    const char* name;
    const char* kind;
    const char* allowed; // null: checked below
    const char* defaultValue;
};

// Every setting, in the list's order.
constexpr ListedSetting kListed[] = {
    {"GestureSensitivity", "number", "0..4", "2"},
    {"GesturesOn", "switch", "0|1", "1"},
    {"StartupActivation", "switch", "0|1", "0"},
    {"TapMarkerOn", "switch", "0|1", "0"},
    {"KeyFontSize", "number", "6..64", "13"},
    {"KeyFontName", "font", "text", "Tahoma"},
    {"EditorFontSize", "number", "6..96", "20"},
    {"EditorFontName", "font", "text", "Tahoma"},
    {"FlipKeyboard", "switch", "0|1", "0"},
    // Every installed language, the system's layouts among them.
    {"Languages", "languages", nullptr, "US"},
    {"TarnSkinName", "tarn-skin", "US_Landscape_Blue|US_Portrait_Graphite", "US_Landscape_Blue"},
    {"CompletionOn", "switch", "0|1", "1"},
    {"CompletionMinLength", "number", "1..20", "2"},
    {"CompletionSpace", "switch", "0|1", "1"},
    {"AutotextOn", "switch", "0|1", "1"},
    {"AutotextSpace", "switch", "0|1", "1"},
    {"RepeatOn", "switch", "0|1", "1"},
    {"RepeatDelay", "number", "100..3000", "400"},
    {"RepeatRate", "number", "1..50", "6"},
    {"KeySoundOn", "switch", "0|1", "0"},
    {"KeySoundName", "sound", "sound 01", "sound 01"},
    {"SkinName", "skin", "blue|graphite", "blue"},
    {"NumberStyle", "choice", "European|US", "European"},
    {"PanelEdge", "choice", "Bottom|Top", "Bottom"},
    {"AutoShow", "switch", "0|1", "1"},
    {"FollowLayout", "switch", "0|1", "1"},
    {"WordSuggestions", "switch", "0|1", "1"},
};

TEST_F(SettingListTest, EveryNameHasItsKindAllowedValuesAndDefault) {
    const auto all = settings::AllSettings();
    // An assertion rather than an expectation, because the loop indexes both lists and would run
    // past the shorter one. The rows are compared by position, so a new setting must be added to
    // the table at the same place.
    ASSERT_EQ(all.size(), std::size(kListed));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(kListed[i].name);
        EXPECT_EQ(all[i].name, kListed[i].name);
        EXPECT_EQ(settings::KindName(all[i].kind), kListed[i].kind);
        if (kListed[i].allowed) {
            EXPECT_EQ(settings::AllowedValues(all[i]), kListed[i].allowed);
        }
        EXPECT_EQ(settings::DefaultOf(all[i]), kListed[i].defaultValue);
        EXPECT_FALSE(all[i].title.empty());
        // Compares addresses: the lookup must return the list's own element, not an equal copy.
        EXPECT_EQ(settings::FindSetting(kListed[i].name), &all[i]);
    }
    // Names are matched with their exact case, so skinname does not find SkinName.
    EXPECT_EQ(settings::FindSetting("skinname"), nullptr);

    // The bars added at both ends let the first and last names be searched like the others.
    // Looking for |US| finds that whole name only, not a longer one that contains US.
    const std::string languages = "|" + settings::AllowedValues(*settings::FindSetting("Languages")) + "|";
    for (const char* language : {"|US|", "|French|", "|Vietnamese|"}) {
        EXPECT_NE(languages.find(language), std::string::npos) << language;
    }
}

// Each default is a value its own setting takes.
TEST_F(SettingListTest, EveryDefaultPassesItsOwnCheck) {
    // Walks the list itself and not the table above, so a newly added setting is covered at once.
    for (const settings::Setting& setting : settings::AllSettings()) {
        std::string error;
        EXPECT_TRUE(settings::CheckValue(setting, platform::FromUtf8(settings::DefaultOf(setting)), error))
            << setting.name << ": " << error;
    }
}

// One value offered to one setting, with the exact message expected when it is refused.
struct ValueCase {
    const char* name;
    const char16_t* value;
    const char* refusal; // empty: taken
};

constexpr ValueCase kValues[] = {
    {"RepeatRate", u"0", "RepeatRate takes a whole number from 1 to 50, not '0'"},
    {"RepeatRate", u"51", "RepeatRate takes a whole number from 1 to 50, not '51'"},
    {"RepeatRate", u"50", ""},
    {"RepeatRate", u"1", ""},
    {"RepeatRate", u"5x", "RepeatRate takes a whole number from 1 to 50, not '5x'"},
    {"RepeatRate", u"", "RepeatRate takes a whole number from 1 to 50, not ''"},
    {"RepeatDelay", u"99", "RepeatDelay takes a whole number from 100 to 3000, not '99'"},
    {"RepeatDelay", u"3000", ""},
    {"KeyFontSize", u"99999999", "KeyFontSize takes a whole number from 6 to 64, not '99999999'"},
    {"KeyFontSize", u"99999999999", "KeyFontSize takes a whole number from 6 to 64, not '99999999999'"},
    {"KeyFontSize", u"-13", "KeyFontSize takes a whole number from 6 to 64, not '-13'"},
    {"EditorFontSize", u"97", "EditorFontSize takes a whole number from 6 to 96, not '97'"},
    {"GestureSensitivity", u"5", "GestureSensitivity takes a whole number from 0 to 4, not '5'"},
    {"GestureSensitivity", u"0", ""},
    {"CompletionMinLength", u"0", "CompletionMinLength takes a whole number from 1 to 20, not '0'"},
    {"KeySoundOn", u"2", "KeySoundOn takes a whole number from 0 to 1, not '2'"},
    {"KeySoundOn", u"1", ""},
    {"NumberStyle", u"US", ""},
    {"NumberStyle", u"us", "NumberStyle takes European|US, not 'us'"},
    {"SkinName", u"graphite", ""},
    {"SkinName", u"nosuch", "the skin 'nosuch' cannot be loaded"},
    {"SkinName", u"..\\Languages\\US", "the skin '..\\Languages\\US' cannot be loaded"},
    {"SkinName", u"", "the skin '' cannot be loaded"},
    {"Languages", u"French,US", ""},
    {"Languages", u"Klingon", "there is no language 'Klingon'"},
    {"Languages", u"US,..\\..\\registry", "there is no language '..\\..\\registry'"},
    {"Languages", u"", "Languages needs at least one language"},
    {"Languages", u"US,French,US", "the language 'US' is named twice"},
    {"Languages", u"US,US,US,US,US,US,US,US,US,US,US,US,US,US,US,US,US",
     "Languages takes at most 16 languages"},
    {"KeySoundName", u"sound 01", ""},
    {"KeySoundName", u"sound 99", "there is no key sound 'sound 99'"},
    {"TarnSkinName", u"US_Portrait_Graphite", ""},
    {"TarnSkinName", u"US_Portrait_Pink", "there is no full-screen keyboard skin 'US_Portrait_Pink'"},
    {"KeyFontName", u"DejaVu Sans", ""},
    {"KeyFontName", u"", "KeyFontName takes a font name of 1 to 31 characters"},
    {"KeyFontName", u"A font name that is far too long to be one",
     "KeyFontName takes a font name of 1 to 31 characters"},
    {"KeyFontName", u"Tab\tName", "KeyFontName takes a font name of 1 to 31 characters"},
    {"PanelEdge", u"Top", ""},
    {"PanelEdge", u"Left", "PanelEdge takes Bottom|Top, not 'Left'"},
};

TEST_F(SettingListTest, ValuesAreCheckedAgainstTheirSetting) {
    for (const ValueCase& entry : kValues) {
        SCOPED_TRACE(std::string(entry.name) + "=" + platform::ToUtf8(entry.value));
        const settings::Setting* setting = settings::FindSetting(entry.name);
        // Stops here on a misspelt name, since the pointer is dereferenced below.
        ASSERT_NE(setting, nullptr);
        std::string error;
        // The result must agree with the message: true goes with an empty refusal, false with a
        // filled one.
        EXPECT_EQ(settings::CheckValue(*setting, entry.value, error), std::string(entry.refusal).empty());
        // Also checked for values that are taken, so a successful check must leave the error
        // empty.
        EXPECT_EQ(error, entry.refusal);
    }
}

// A skin whose file reads but whose key picture is missing would draw a
// black panel: it is refused like a missing one.
TEST_F(SettingListTest, ASkinWithoutItsKeyPictureIsRefused) {
    platform::FileSystem& files = handheld_->device().files();
    const auto blue = files.ReadFile(skin::SkinFilePath(u"blue"));
    ASSERT_TRUE(blue);
    // The copy is the counterpart to the broken skin: a new file in the same place with good
    // contents is accepted, so the later refusal comes from the contents and not from the new
    // name.
    ASSERT_TRUE(files.WriteFile(skin::SkinFilePath(u"copy"), *blue));
    std::string error;
    EXPECT_TRUE(settings::CheckValue(*settings::FindSetting("SkinName"), u"copy", error)) << error;
    ASSERT_TRUE(files.WriteFile(skin::SkinFilePath(u"broken"), "_Alphabet_bkgr=1,2,3\n"));
    EXPECT_FALSE(settings::CheckValue(*settings::FindSetting("SkinName"), u"broken", error));
    EXPECT_EQ(error, "the skin 'broken' cannot be loaded");
}

// One line as the settings program would receive it, with the message expected if it is refused.
struct LineCase {
    const char16_t* line;
    const char* refusal; // empty: taken
};

// Quotation marks let a value contain a blank, as in DejaVu Sans, and must be closed. An empty
// line is taken. Two rows begin with a valid assignment and fail on the second, which is what
// tests the all-or-nothing rule. An equals sign without a name before it is refused as malformed,
// not as an unknown setting.
constexpr LineCase kLines[] = {
    {u"SkinName=graphite KeySoundOn=1", ""},
    {u"KeyFontName=\"DejaVu Sans\"", ""},
    {u"", ""},
    {u"Bogus=1", "unknown setting 'Bogus'"},
    {u"KeySoundOn=1 Bogus=1", "unknown setting 'Bogus'"},
    {u"KeySoundOn", "'KeySoundOn' is not NAME=VALUE"},
    {u"=1", "'=1' is not NAME=VALUE"},
    {u"KeyFontName=\"DejaVu Sans", "a quotation mark is not closed"},
    {u"KeySoundOn=1 RepeatRate=0", "RepeatRate takes a whole number from 1 to 50, not '0'"},
    // The panel's edge is the desktop keyboard's own.
    {u"PanelEdge=Top", "unknown setting 'PanelEdge'"},
};

// The handheld's program takes a line whole or not at all.
TEST_F(SettingListTest, TheHandheldTakesALineWholeOrNotAtAll) {
    for (const LineCase& entry : kLines) {
        SCOPED_TRACE(platform::ToUtf8(entry.line));
        skin::Preferences preferences;
        // Kept to compare with afterwards. For the line KeySoundOn=1 Bogus=1 it catches a first
        // assignment that was stored before the second was found to be unknown.
        const skin::Preferences before = preferences;
        std::string error;
        const bool taken = settings::ApplySettings(entry.line, preferences, error);
        EXPECT_EQ(taken, std::string(entry.refusal).empty());
        EXPECT_EQ(error, entry.refusal);
        // Accepted lines are not compared, because they may change the preferences.
        if (!taken) {
            EXPECT_EQ(preferences, before);
        }
    }
}

TEST_F(SettingListTest, TheDesktopKnowsItsOwnSettings) {
    std::vector<settings::Assignment> assignments;
    std::string error;
    // The true argument admits the desktop's own settings; the handheld's ApplySettings refuses
    // the same PanelEdge=Top as unknown.
    ASSERT_TRUE(settings::ReadAssignments(u"PanelEdge=Top KeySoundOn=1", true, assignments, error)) << error;
    // Must hold before the elements are indexed below.
    ASSERT_EQ(assignments.size(), 2U);
    // The assignments come back in the order of the line, each pointing to its setting in the
    // list.
    EXPECT_EQ(assignments[0].setting->name, "PanelEdge");
    EXPECT_EQ(assignments[0].value, u"Top");
    EXPECT_EQ(assignments[1].setting->name, "KeySoundOn");
}

TEST_F(SettingListTest, StoredValuesReadBackAsText) {
    skin::Preferences preferences;
    std::string error;
    // Three kinds of value in one line: a list of names, a number and a skin. The comma belongs to
    // the value of Languages, while a blank separates the assignments.
    ASSERT_TRUE(settings::ApplySettings(u"Languages=French,US RepeatDelay=250 SkinName=graphite", preferences,
                                        error));
    EXPECT_EQ(settings::ValueOf(*settings::FindSetting("Languages"), preferences), "French,US");
    // The count is stored beside the names, so it is checked apart from the text that is read
    // back.
    EXPECT_EQ(preferences.LanguageCount, 2);
    EXPECT_EQ(settings::ValueOf(*settings::FindSetting("RepeatDelay"), preferences), "250");
    EXPECT_EQ(settings::ValueOf(*settings::FindSetting("SkinName"), preferences), "graphite");
}

// The README's table of settings says what the list says, row by row.
TEST_F(SettingListTest, TheReadmeTableIsTheList) {
    // Opened from the source tree, so the test reads the README as it stands there.
    std::ifstream readme(QUILLET_SOURCE_DIR "/README.md");
    ASSERT_TRUE(readme);
    std::vector<std::string> rows;
    std::string line;
    // Compared as a whole line. If the README's header is worded or spaced differently, no rows
    // are collected and the final comparison fails.
    const std::string header = "| setting | type | allowed | default | title |";
    bool inTable = false;
    while (std::getline(readme, line)) {
        if (line == header) {
            inTable = true;
            // Read and dropped, so that the rule is neither taken for a row nor for the end of the
            // table.
            std::getline(readme, line); // the rule under the header
            continue;
        }
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the line begins with a bar and a blank. The first line that does not ends the table, and
        // later tables in the README are not read.
        if (inTable && line.rfind("| ", 0) != 0) {
            break;
        }
        if (inTable) {
            rows.push_back(line);
        }
    }
    std::vector<std::string> wanted;
    for (const settings::Setting& setting : settings::AllSettings()) {
        // The wording is used here instead of AllowedValues, whose bars, as in 0|1, would read as
        // cell borders in a Markdown table.
        const std::string allowed = settings::AllowedInWords(setting);
        const std::string desktop =
            setting.scope == settings::SettingScope::DesktopOnly ? " (desktop only)" : "";
        // Builds the row exactly as the README must show it, blanks included. For RepeatRate it
        // starts with the name in backquotes, then number, the allowed values in words, the
        // default 6 and the title. The desktop note goes inside the title's cell.
        wanted.push_back("| `" + std::string(setting.name) + "` | " +
                         std::string(settings::KindName(setting.kind)) + " | " + allowed + " | " +
                         settings::DefaultOf(setting) + " | " + std::string(setting.title) + desktop + " |");
    }
    // Compares the whole lists, so a missing, extra or reordered row fails as well as a wrong
    // cell.
    EXPECT_EQ(rows, wanted);
}

} // namespace
