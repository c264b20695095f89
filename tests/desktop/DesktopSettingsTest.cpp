// The desktop keyboard's settings requests over an installed device: the
// verdicts the socket's clients get, the desktop's own settings with their
// live values, and a verdict that stays the run's own however many runs
// came before.
#include "desktop/DesktopSettings.h"

#include "device/Handheld.h"
#include "platform/Registry.h"
#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using desktop::DesktopSettings;

class DesktopSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        device::HandheldOptions options;
        options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
        options.package.buildDir = QUILLET_BUILD_DIR;
        options.package.dataDir = QUILLET_SOURCE_DIR "/data";
        handheld_ = std::make_unique<device::Handheld>(options);
        std::string error;
        ASSERT_TRUE(handheld_->Install(error)) << error;
        handheld_->Start();
        desktopSettings_ = std::make_unique<DesktopSettings>();
    }

    std::unique_ptr<device::Handheld> handheld_;
    std::unique_ptr<DesktopSettings> desktopSettings_;
};

struct RequestCase {
    const char* request;
    const char* answer;
};

// In order: each request sees what the ones before it kept.
constexpr RequestCase kRequests[] = {
    {"get SkinName KeySoundOn PanelEdge", "0\nblue\n0\nBottom\n"},
    {"set SkinName=graphite KeySoundOn=1", "0\n"},
    {"get SkinName KeySoundOn", "0\ngraphite\n1\n"},
    {"set Bogus=1", "1\nunknown setting 'Bogus'"},
    {"set Languages=Klingon", "1\nthere is no language 'Klingon'"},
    {"set RepeatRate=0", "1\nRepeatRate takes a whole number from 1 to 50, not '0'"},
    {"set KeyFontName=\"Open", "1\na quotation mark is not closed"},
    {"set KeyFontSize=99999999", "1\nKeyFontSize takes a whole number from 6 to 64, not '99999999'"},
    // A refused line keeps nothing, not even its good settings.
    {"set KeySoundOn=0 SkinName=nosuch", "1\nthe skin 'nosuch' cannot be loaded"},
    {"get SkinName KeySoundOn", "0\ngraphite\n1\n"},
    {"get Bogus", "1\nunknown setting 'Bogus'"},
    {"set PanelEdge=Top", "0\n"},
    {"get PanelEdge", "0\nTop\n"},
    {"frobnicate", "1\nunknown request"},
};

TEST_F(DesktopSettingsTest, RequestsGetTheKeyboardsVerdict) {
    for (const RequestCase& entry : kRequests) {
        EXPECT_EQ(desktopSettings_->Answer(entry.request), entry.answer) << entry.request;
    }
}

TEST_F(DesktopSettingsTest, AnswersReadBackAsVerdicts) {
    const desktop::Verdict refused = DesktopSettings::ParseAnswer(desktopSettings_->Answer("set Bogus=1"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.text, "unknown setting 'Bogus'");
    const desktop::Verdict values = DesktopSettings::ParseAnswer(desktopSettings_->Answer("get RepeatRate"));
    EXPECT_TRUE(values.ok);
    EXPECT_EQ(values.text, "6\n");
    // A keyboard that ended before it answered.
    EXPECT_FALSE(DesktopSettings::ParseAnswer("").ok);
    EXPECT_FALSE(DesktopSettings::ParseAnswer("2\nodd").ok);
}

TEST_F(DesktopSettingsTest, DesktopSettingsAreToldAndSaved) {
    std::vector<std::string> told;
    desktopSettings_->SetChanged([&](const settings::Setting& setting, std::string_view value) {
        told.push_back(std::string(setting.name) + "=" + std::string(value));
    });
    EXPECT_EQ(desktopSettings_->Answer("set PanelEdge=Top KeySoundOn=1"), "0\n");
    EXPECT_EQ(told, std::vector<std::string>{"PanelEdge=Top"});
    EXPECT_EQ(desktopSettings_->Saved(*settings::FindSetting("PanelEdge")), "Top");
    // A refused line tells nothing and keeps nothing.
    EXPECT_EQ(desktopSettings_->Answer("set PanelEdge=Bottom RepeatRate=0").substr(0, 2), "1\n");
    EXPECT_EQ(told.size(), 1U);
    EXPECT_EQ(desktopSettings_->Answer("get PanelEdge"), "0\nTop\n");
}

// A saved value that the list refuses (an edited registry) reads as the
// default.
TEST_F(DesktopSettingsTest, ABadSavedValueIsTheDefault) {
    platform::Registry& registry = handheld_->device().registry();
    platform::RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(platform::registry_root::CurrentUser, u"Software\\Norvane\\Quillet\\Desktop",
                                 &key),
              platform::RegistryResult::Success);
    const std::u16string sideways = u"Left";
    registry.SetValue(key, u"PanelEdge", platform::registry_type::String, sideways.c_str(),
                      static_cast<uint32_t>((sideways.size() + 1) * sizeof(char16_t)));
    registry.CloseKey(key);
    EXPECT_EQ(desktopSettings_->Saved(*settings::FindSetting("PanelEdge")), "Bottom");
}

// The shell keeps the most recent 10,000 records of programs started; a
// verdict must not depend on how many came before.
TEST_F(DesktopSettingsTest, TheVerdictIsTheRunsOwnAfterManyRuns) {
    platform::Shell& shell = handheld_->device().shell();
    for (size_t i = 0; i < platform::RecentRecords<platform::ExecuteRecord>::kDefaultCapacity; ++i) {
        shell.Execute(u"\\no such program.exe", u"", 0);
    }
    ASSERT_EQ(shell.Executions().size(), shell.Executions().capacity());
    EXPECT_EQ(desktopSettings_->Answer("set KeySoundOn=1"), "0\n");
    EXPECT_EQ(desktopSettings_->Answer("get KeySoundOn"), "0\n1\n");
    EXPECT_EQ(desktopSettings_->Answer("set RepeatRate=0").substr(0, 2), "1\n");
}

} // namespace
