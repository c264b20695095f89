#include "device/Installer.h"

#include "device/Handheld.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
    const fs::path work = fs::temp_directory_path() / ("installer-test-" + std::to_string(::getpid()));
    fs::remove_all(work);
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
    fs::remove_all(work);
}

// A copy that fails halfway (the second file's folder is taken by a file)
// takes back every file and folder the installation made.
TEST(Installer, AFailedCopyTakesBackWhatTheInstallationAdded) {
    const fs::path work = fs::temp_directory_path() / ("installer-copy-" + std::to_string(::getpid()));
    fs::remove_all(work);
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
    fs::remove_all(work);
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
    const fs::path work = fs::temp_directory_path() / ("installer-case-" + std::to_string(::getpid()));
    fs::remove_all(work);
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
    fs::remove_all(work);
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
    const auto size = fs::file_size(QUILLET_SOURCE_DIR "/data/fonts/DejaVuSans.ttf");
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
    const fs::path root = fs::temp_directory_path() / ("handheld-start-" + std::to_string(::getpid()));
    fs::remove_all(root);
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
    fs::remove_all(root);
}
