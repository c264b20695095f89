#include "device/Installer.h"

#include "ScopedFolder.h"
#include "device/Handheld.h"
#include "platform/FileSystem.h"
#include "platform/FontconfigMatch.h"
#include "platform/Registry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace device;

namespace {

HandheldOptions FixturePackage() {
    HandheldOptions options;
    options.package.packageList = QUILLET_FIXTURE_DIR "/fixture.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    return options;
}

} // namespace

TEST(Installer, InstallRunsTheSetupHooksAndUninstallTakesEverythingBack) {
    Handheld handheld(FixturePackage());
    auto& device = handheld.device();
    EXPECT_FALSE(handheld.IsInstalled());
    std::string error;
    ASSERT_TRUE(handheld.Install(error)) << error;
    EXPECT_TRUE(handheld.IsInstalled());
    EXPECT_TRUE(device.files().Exists(u"\\windows\\Fixture.dll"));
    // The fixture's Install_Exit registered it; its setup library is kept for the removal.
    EXPECT_TRUE(device.registry().ReadText(platform::registry_root::ClassesRoot,
                                           u"CLSID\\{7E57F1C5-0001-4000-8000-000000000001}\\InprocServer32",
                                           u""));
    EXPECT_TRUE(device.files().Exists(u"\\Windows\\AppMgr\\Fixture.dll"));

    ASSERT_TRUE(handheld.Uninstall(error)) << error;
    EXPECT_FALSE(handheld.IsInstalled());
    EXPECT_FALSE(device.files().Exists(u"\\windows\\Fixture.dll"));
    EXPECT_FALSE(device.files().Exists(u"\\Windows\\AppMgr\\Fixture.dll"));
    EXPECT_FALSE(device.registry().ReadText(platform::registry_root::ClassesRoot,
                                            u"CLSID\\{7E57F1C5-0001-4000-8000-000000000001}", u""));
}

TEST(Installer, AMissingPackageFileStopsBeforeTheSetupEnds) {
    HandheldOptions options = FixturePackage();
    options.package.buildDir = "/nonexistent-build";
    Handheld handheld(options);
    std::string error;
    EXPECT_FALSE(handheld.Install(error));
    EXPECT_NE(error.find("setup library"), std::string::npos) << error;
    EXPECT_FALSE(handheld.IsInstalled());
}

namespace {

namespace fs = std::filesystem;

// Every host file below the device root, for checking that a refused
// installation left nothing behind.
std::vector<std::string> DeviceContents(platform::Device& device) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(device.root())) {
        names.push_back(fs::relative(entry.path(), device.root()).string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A package line that cannot be installed (a folder as its source, a source
// outside its folder, a device path no file can have) stops the installation
// with a message naming the line and its cause, and leaves the device as it
// was: no setup library kept, no folder made.
TEST(Installer, ABadPackageLineLeavesNothingBehindAndNamesItsCause) {
    const quillet::testing::ScopedFolder scoped("installer-test-");
    const fs::path& work = scoped.path();
    fs::create_directories(work / "data" / "skinsdir");
    std::ofstream(work / "data" / "a.txt") << "a";
    std::ofstream(work / "outside.txt") << "secret";
    fs::create_symlink(work / "outside.txt", work / "data" / "link.txt");
    ASSERT_EQ(::mkfifo((work / "data" / "pipe").c_str(), 0644), 0);
    const std::string longFolder = "\\" + std::string(250, 'f');
    struct Case {
        std::string lines;
        std::string error;
    };
    const Case cases[] = {
        {"file data:a.txt -> %INSTALL%\\a.txt\nfile data:skinsdir -> %INSTALL%\\skinsdir",
         "package list line 4: cannot copy " + (work / "data" / "skinsdir").string() +
             " is missing or not a regular file"},
        {"file data:pipe -> %INSTALL%\\pipe", "package list line 3: cannot copy " +
                                                  (work / "data" / "pipe").string() +
                                                  " is missing or not a regular file"},
        {"file data:../outside.txt -> %INSTALL%\\x",
         "package list line 3: the source data:../outside.txt is outside the data folder"},
        {"file data:" + (work / "outside.txt").string() + " -> %INSTALL%\\x",
         "package list line 3: the source data:" + (work / "outside.txt").string() +
             " is outside the data folder"},
        {"files data:/etc/*.conf -> %INSTALL%",
         "package list line 3: the source data:/etc/*.conf is outside the data folder"},
        {"file data:link.txt -> %INSTALL%\\x",
         "package list line 3: the source data:link.txt is outside the data folder"},
        {"file data:a.txt -> %INSTALL%\\bad|name",
         "package list line 3: \\Fixture\\bad|name is not a device path (too "
         "long, or holding a character no file name can hold)"},
        {"folder \\bad|folder",
         "the installation folder \\bad|folder is not a device path (too long, or holding a "
         "character no file name can hold)"},
        {"folder " + longFolder, "the installation folder's name " + longFolder +
                                     R"( is too long to keep the setup library as \Windows\AppMgr\)" +
                                     longFolder.substr(1) + ".dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        std::ofstream(work / "package.list") << "folder \\Fixture\nsetup  build:libfixture_im.so\n"
                                             << c.lines << "\n";
        HandheldOptions options = FixturePackage();
        options.package.packageList = work / "package.list";
        options.package.dataDir = work / "data";
        Handheld handheld(options);
        auto before = DeviceContents(handheld.device());
        std::string error;
        EXPECT_FALSE(handheld.Install(error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(DeviceContents(handheld.device()), before);
    }
}

// A copy that fails halfway (the second file's folder is taken by a file)
// takes back every file and folder the installation made.
TEST(Installer, AFailedCopyTakesBackWhatTheInstallationAdded) {
    const quillet::testing::ScopedFolder scoped("installer-copy-");
    const fs::path& work = scoped.path();
    fs::create_directories(work / "data");
    std::ofstream(work / "data" / "a.txt") << "a";
    std::ofstream(work / "package.list") << "folder \\Fixture\nsetup  build:libfixture_im.so\n"
                                            "file data:a.txt -> \\Fixture\\Deep\\er\\a.txt\n"
                                            "file data:a.txt -> \\Blocked\\a.txt\n";
    HandheldOptions options = FixturePackage();
    options.package.packageList = work / "package.list";
    options.package.dataDir = work / "data";
    Handheld handheld(options);
    ASSERT_TRUE(handheld.device().files().WriteFile(u"\\Blocked", "a file where a folder should be"));
    auto before = DeviceContents(handheld.device());
    std::string error;
    EXPECT_FALSE(handheld.Install(error));
    EXPECT_EQ(error.rfind("package list line 4: cannot copy ", 0), 0u) << error;
    EXPECT_EQ(DeviceContents(handheld.device()), before);
}

// When the registry's one write at the end fails, the registry is as it was
// and the installed files go too, so that the next start offers to install
// again instead of taking the package for installed.
TEST(Installer, ARegistryThatCannotBeWrittenTakesBackTheFiles) {
    Handheld handheld(FixturePackage());
    auto& device = handheld.device();
    const fs::path registryFile = device.root() / "registry.reg";
    fs::remove(registryFile);
    fs::create_directory(registryFile); // a folder where the file goes
    const std::string registryBefore = device.registry().SaveText();
    std::string error;
    EXPECT_FALSE(handheld.Install(error));
    EXPECT_EQ(error, "cannot write the registry");
    EXPECT_EQ(device.registry().SaveText(), registryBefore);
    EXPECT_FALSE(handheld.IsInstalled());
    EXPECT_FALSE(device.files().Exists(u"\\windows\\Fixture.dll"));
    EXPECT_FALSE(device.files().Exists(u"\\Windows\\AppMgr\\Fixture.dll"));

    fs::remove(registryFile);
    ASSERT_TRUE(handheld.Install(error)) << error;
    EXPECT_TRUE(handheld.IsInstalled());
}

// Two package lines naming one device file in different cases, in a folder
// the installation makes, install one file: the later one.
TEST(Installer, NamesThatDifferInCaseOnlyAreOneFile) {
    const quillet::testing::ScopedFolder scoped("installer-case-");
    const fs::path& work = scoped.path();
    fs::create_directories(work / "data");
    std::ofstream(work / "data" / "a.txt") << "one";
    std::ofstream(work / "data" / "b.txt") << "two";
    std::ofstream(work / "package.list") << "folder \\Fixture\n"
                                            "file data:a.txt -> \\Fixture\\Case\\Name.txt\n"
                                            "file data:b.txt -> \\FIXTURE\\case\\NAME.TXT\n";
    HandheldOptions options = FixturePackage();
    options.package.packageList = work / "package.list";
    options.package.dataDir = work / "data";
    Handheld handheld(options);
    std::string error;
    ASSERT_TRUE(handheld.Install(error)) << error;
    const auto folder = handheld.device().files().HostPath(u"\\Fixture\\Case");
    ASSERT_TRUE(folder);
    EXPECT_EQ(std::distance(fs::directory_iterator(*folder), fs::directory_iterator()), 1);
    EXPECT_EQ(handheld.device().files().ReadFile(u"\\fixture\\case\\name.txt"), "two");
    // The installed check finds the file in whatever case it has now.
    EXPECT_TRUE(handheld.IsInstalled());
    const fs::path file = fs::directory_iterator(*folder)->path();
    fs::rename(file, *folder / "nAmE.tXt");
    EXPECT_TRUE(handheld.IsInstalled());
    fs::remove(*folder / "nAmE.tXt");
    EXPECT_FALSE(handheld.IsInstalled());
}

// The shipped package's font moves to \windows\fonts when the installation
// ends; a moved font cut short (its bytes are not flushed) makes the package
// count as not installed, and installing again replaces it whole.
TEST(Installer, AMovedFontCutShortIsInstalledAgain) {
    HandheldOptions options;
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    Handheld handheld(options);
    auto& files = handheld.device().files();
    std::string error;
    ASSERT_TRUE(handheld.Install(error)) << error;
    const auto font = platform::HostFontFile("DejaVu Sans");
    ASSERT_TRUE(font);
    const auto size = fs::file_size(*font);
    EXPECT_EQ(files.FileSize(u"\\windows\\fonts\\DejaVuSans.ttf"), size);
    EXPECT_FALSE(files.Exists(u"\\Norvane Keyboard\\DejaVuSans.ttf"));
    EXPECT_TRUE(handheld.IsInstalled());

    ASSERT_TRUE(files.WriteFile(u"\\windows\\fonts\\DejaVuSans.ttf", "cut"));
    EXPECT_FALSE(handheld.IsInstalled());
    ASSERT_TRUE(handheld.Install(error)) << error;
    EXPECT_EQ(files.FileSize(u"\\windows\\fonts\\DejaVuSans.ttf"), size);
    EXPECT_FALSE(files.Exists(u"\\Norvane Keyboard\\DejaVuSans.ttf"));
    EXPECT_TRUE(handheld.IsInstalled());
}

// Start tells a device before its first boot (no input method yet) from
// one whose input method cannot be shown.
TEST(Handheld, StartSaysHowFarItGot) {
    const quillet::testing::ScopedFolder scoped("handheld-start-");
    const fs::path& root = scoped.path();
    HandheldOptions options = FixturePackage();
    options.root = root;
    auto makeCurrent = [](Handheld& handheld, platform::TextView id) {
        auto& registry = handheld.device().registry();
        platform::RegistryKey key = 0;
        ASSERT_EQ(registry.CreateKey(platform::registry_root::CurrentUser, SipHost::kSipKey, &key),
                  platform::RegistryResult::Success);
        platform::Text text(id);
        ASSERT_EQ(registry.SetValue(key, SipHost::kCurrentValue, platform::registry_type::String,
                                    text.c_str(), static_cast<uint32_t>((text.size() + 1) * 2)),
                  platform::RegistryResult::Success);
        registry.CloseKey(key);
    };
    std::string error;
    {
        Handheld handheld(options);
        EXPECT_EQ(handheld.Start().outcome, StartOutcome::NoInputMethod);
        ASSERT_TRUE(handheld.Install(error)) << error;
        makeCurrent(handheld, u"{7E57F1C5-0001-4000-8000-000000000001}");
    }
    {
        Handheld handheld(options);
        EXPECT_EQ(handheld.Start().outcome, StartOutcome::Ready);
        makeCurrent(handheld, u"{00000000-0000-0000-0000-000000000009}");
    }
    {
        Handheld handheld(options);
        const StartResult start = handheld.Start();
        EXPECT_EQ(start.outcome, StartOutcome::InputMethodFailed);
        EXPECT_EQ(start.message, "the input method {00000000-0000-0000-0000-000000000009} is not registered");
    }
}

// The installed check and the installation it calls for: a file the user
// changed stays theirs; a missing one comes back; one a newer program
// brings replaces the installed copy, the user's changed copy kept beside
// it as NAME.user.
TEST(Installer, EditsStayTheUsersUntilANewerProgramBringsTheFile) {
    const fs::path work = fs::temp_directory_path() / ("installer-edits-" + std::to_string(::getpid()));
    fs::remove_all(work);
    fs::create_directories(work / "data");
    auto writeSource = [&](const std::string& name, const std::string& text) {
        std::ofstream(work / "data" / name, std::ios::trunc) << text;
    };
    writeSource("notes.txt", "shipped notes");
    writeSource("words.txt", "shipped words");
    std::ofstream(work / "package.list") << "folder \\Fixture\nsetup  build:libfixture_im.so\n"
                                            "file data:notes.txt -> \\Fixture\\notes.txt\n"
                                            "file data:words.txt -> \\Fixture\\words.txt\n";
    HandheldOptions options = FixturePackage();
    options.package.packageList = work / "package.list";
    options.package.dataDir = work / "data";
    Handheld handheld(options);
    auto& files = handheld.device().files();
    std::string error;
    ASSERT_TRUE(handheld.Install(error)) << error;
    ASSERT_TRUE(handheld.IsInstalled());

    struct Step {
        const char* what;
        std::function<void()> change;
        bool installed; // what the check says after the change
        std::string notes, words;
        std::optional<std::string> notesKept, wordsKept;
    };
    const Step steps[] = {
        {"the user edits a file (longer)",
         [&] { ASSERT_TRUE(files.WriteFile(u"\\Fixture\\notes.txt", "my own notes, longer")); }, true,
         "my own notes, longer", "shipped words", std::nullopt, std::nullopt},
        {"the user edits it again (as long as the shipped one)",
         [&] { ASSERT_TRUE(files.WriteFile(u"\\Fixture\\notes.txt", "my own notez")); }, true, "my own notez",
         "shipped words", std::nullopt, std::nullopt},
        {"a file is deleted", [&] { ASSERT_TRUE(files.DeleteFile(u"\\Fixture\\words.txt")); }, false,
         "my own notez", "shipped words", std::nullopt, std::nullopt},
        {"a newer program brings both files",
         [&] {
             writeSource("notes.txt", "shipped notes, second version");
             writeSource("words.txt", "shipped words, second version");
         },
         false, "shipped notes, second version", "shipped words, second version", "my own notez",
         std::nullopt},
        {"a newer program brings a file that is as the user has it",
         [&] {
             ASSERT_TRUE(files.WriteFile(u"\\Fixture\\words.txt", "the user's words"));
             writeSource("words.txt", "the user's words");
         },
         false, "shipped notes, second version", "the user's words", "my own notez", std::nullopt},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_EQ(handheld.IsInstalled(), step.installed);
        // What a start does: install when the check finds something wanting.
        if (!handheld.IsInstalled()) {
            ASSERT_TRUE(handheld.Install(error)) << error;
        }
        EXPECT_TRUE(handheld.IsInstalled());
        EXPECT_EQ(files.ReadFile(u"\\Fixture\\notes.txt"), step.notes);
        EXPECT_EQ(files.ReadFile(u"\\Fixture\\words.txt"), step.words);
        EXPECT_EQ(files.ReadFile(u"\\Fixture\\notes.txt.user"), step.notesKept);
        EXPECT_EQ(files.ReadFile(u"\\Fixture\\words.txt.user"), step.wordsKept);
        // Installing again without a change touches nothing either.
        ASSERT_TRUE(handheld.Install(error)) << error;
        EXPECT_EQ(files.ReadFile(u"\\Fixture\\notes.txt"), step.notes);
    }
    // The record goes with the package.
    ASSERT_TRUE(handheld.Uninstall(error)) << error;
    EXPECT_FALSE(files.Exists(u"\\Windows\\AppMgr\\Fixture.files"));
    EXPECT_FALSE(handheld.IsInstalled());
    fs::remove_all(work);
}

// The keyboard's own package on a kept device root: a start that a kill
// ended after the installation but before the boot (no input method is
// current yet), or a registry that lost the installation's registration,
// is completed by the next start instead of leaving the keyboard without
// an input method for good.
TEST(Handheld, TheNextStartCompletesAnInstallationCutShort) {
    const fs::path root = fs::temp_directory_path() / ("handheld-cut-" + std::to_string(::getpid()));
    HandheldOptions options;
    options.package.packageList = QUILLET_SOURCE_DIR "/data/package.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    options.root = root;
    const struct {
        const char* what;
        std::function<void(Handheld&)> cut;
    } cases[] = {
        {"killed before the boot", [](Handheld&) {}},
        {"the registration lost after a boot",
         [](Handheld& handheld) {
             std::string error;
             ASSERT_TRUE(handheld.Boot(error)) << error;
             auto& registry = handheld.device().registry();
             ASSERT_EQ(registry.DeleteKey(platform::registry_root::ClassesRoot,
                                          u"CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}"),
                       platform::RegistryResult::Success);
         }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        fs::remove_all(root);
        {
            Handheld first(options);
            std::string error;
            ASSERT_TRUE(first.Install(error)) << error;
            test.cut(first);
        }
        Handheld next(options);
        const bool installed = next.IsInstalled();
        EXPECT_TRUE(installed);
        StartResult started = next.Start();
        EXPECT_NE(started.outcome, StartOutcome::Ready);
        std::vector<std::string> problems;
        started =
            next.CompleteStart(installed, started, [&](const std::string& p) { problems.push_back(p); });
        EXPECT_EQ(started.outcome, StartOutcome::Ready) << started.message;
        EXPECT_NE(next.sip().InputMethod(), nullptr);
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
    fs::remove_all(root);
}
