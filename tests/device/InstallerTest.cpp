#include "device/Handheld.h"
#include "device/Installer.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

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
                                           u"CLSID\\{7E57F1C5-0001-4000-8000-000000000001}\\InprocServer32", u""));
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
