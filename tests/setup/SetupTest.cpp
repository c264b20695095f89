/*
 * Runs the installer hooks and the folder removal behind them against a simulated device whose
 * files live in a host directory. Tests lay out files through host paths, call the hooks with
 * device paths, then look at the host files, registry, message boxes and started programs. An
 * answer must be queued before Install_Exit runs, because the hook asks its question during the
 * call. Much of the code guards the removal: what it must delete, what it must refuse and what it
 * must leave beside the folder.
 */
#include "platform/Device.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "setup/FolderRemoval.h"
#include "setup/SetupHooks.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using platform::Text;

constexpr char16_t kClassPath[] = u"CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}";

class SetupTest : public ::testing::Test {
  protected:
    // Gives each test a registry that already holds the CLSID key. Only the key's presence
    // matters, so its handle is closed at once.
    SetupTest() {
        device_.MakeCurrent();
        platform::RegistryKey key = 0;
        device_.registry().CreateKey(platform::registry_root::ClassesRoot, u"CLSID", &key);
        device_.registry().CloseKey(key);
    }

    void WriteHostFile(const std::string& relative, const std::string& bytes = "x") {
        // Keep relative free of a leading slash: joining an absolute path would drop the device
        // root and write to the host's own file system.
        fs::path path = device_.root() / relative;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a hook reads them. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    bool HostExists(const std::string& relative) const { return fs::exists(device_.root() / relative); }
    void MakeReadOnly(const std::string& relative) {
        // Takes away the write bits and keeps the others, so a folder can still be listed and
        // entered, while an ordinary user can no longer delete its entries.
        fs::permissions(device_.root() / relative,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }

    std::optional<Text> InstallPath() {
        return device_.registry().ReadText(platform::registry_root::CurrentUser,
                                           u"Software\\Norvane\\Quillet", u"install_path");
    }

    int32_t InstallExit(const char16_t* folder) {
        return Install_Exit(platform::kNoWindow, folder, 0, 0, 0, 0, 0);
    }

    platform::Device device_;
};

TEST_F(SetupTest, InstallRegistersMovesFontsAndRecordsTheFolder) {
    WriteHostFile("Program Files/Quillet/Quillet.ttf", "font one");
    WriteHostFile("Program Files/Quillet/Other.TTF", "font two");
    WriteHostFile("Program Files/Quillet/readme.txt");
    device_.boxes().QueueAnswer(platform::box_answer::No);

    EXPECT_EQ(InstallExit(u"\\Program Files\\Quillet\\"), kSetupDone);

    EXPECT_EQ(device_.registry().ReadText(platform::registry_root::ClassesRoot,
                                          Text(kClassPath) + u"\\InprocServer32", u""),
              u"\\windows\\Quillet.dll");
    // Both spellings of the extension count as fonts, and each file keeps its own name. The checks
    // below make this a move: the sources are gone, while the text file stays.
    EXPECT_EQ(device_.files().ReadFile(u"\\windows\\fonts\\Quillet.ttf"), "font one");
    EXPECT_EQ(device_.files().ReadFile(u"\\windows\\fonts\\Other.TTF"), "font two");
    EXPECT_FALSE(HostExists("Program Files/Quillet/Quillet.ttf"));
    EXPECT_FALSE(HostExists("Program Files/Quillet/Other.TTF"));
    EXPECT_TRUE(HostExists("Program Files/Quillet/readme.txt"));
    EXPECT_EQ(InstallPath(), u"\\Program Files\\Quillet");
    EXPECT_TRUE(device_.shell().Executions().empty()) << "answered No";
}

TEST_F(SetupTest, TheFolderIsRecordedTheSameWithOrWithoutATrailingBackslash) {
    for (const char16_t* folder : {u"\\Q\\", u"\\Q"}) {
        // Each pass shows the question again and so needs its own answer.
        device_.boxes().QueueAnswer(platform::box_answer::No);
        InstallExit(folder);
        EXPECT_EQ(InstallPath(), u"\\Q");
    }
    EXPECT_FALSE(device_.files().Exists(u"\\windows\\fonts")) << "no fonts, nothing copied";
}

TEST_F(SetupTest, AskingToMapAButton) {
    device_.boxes().QueueAnswer(platform::box_answer::Yes);
    InstallExit(u"\\Q");
    // Asserted first because the next line takes element 0.
    ASSERT_EQ(device_.boxes().Shown().size(), 1u);
    const platform::MessageBoxRecord& box = device_.boxes().Shown()[0];
    EXPECT_EQ(box.text, u"Do you want to map Quillet to a hardware button?");
    EXPECT_EQ(box.caption, u"Installation");
    EXPECT_EQ(box.type, platform::box_type::YesNo | platform::box_type::IconInformation);
    // Yes starts exactly one program; the install test above covers No, which starts none.
    ASSERT_EQ(device_.shell().Executions().size(), 1u);
    EXPECT_EQ(device_.shell().Executions()[0].program, u"\\windows\\ctlpnl.exe");
    EXPECT_EQ(device_.shell().Executions()[0].parameters, u"cplmain.cpl,12");
}

TEST_F(SetupTest, UninstallRemovesTheRegistrationAndEverythingInTheFolder) {
    device_.boxes().QueueAnswer(platform::box_answer::No);
    InstallExit(u"\\Q");
    // The files are all written before any write bit is removed, since creating deeper entries
    // inside a read-only folder would fail.
    WriteHostFile("Q/Quillet.dll");
    WriteHostFile("Q/SIP/Skins/blue.sip");
    WriteHostFile("Q/SIP/Skins/deep/er/file.png");
    WriteHostFile("Q/locked.txt");
    // Read-only files and read-only folders, nested and at different depths, must not stop the
    // removal.
    MakeReadOnly("Q/locked.txt");
    MakeReadOnly("Q/SIP/Skins/deep/er/file.png");
    MakeReadOnly("Q/SIP/Skins/deep/er");
    MakeReadOnly("Q/SIP");
    // Shares its first letter with the installation folder, so a removal that compared names by
    // prefix would take it too.
    WriteHostFile("Qx/keep.txt");

    // The trailing backslash must not matter here either, although the folder was installed
    // without one.
    EXPECT_EQ(Uninstall_Init(platform::kNoWindow, u"\\Q\\"), kSetupContinue);
    EXPECT_FALSE(HostExists("Q"));
    EXPECT_TRUE(HostExists("Qx/keep.txt"));
    EXPECT_FALSE(
        device_.registry().ReadText(platform::registry_root::ClassesRoot, kClassPath, u"").has_value());
    EXPECT_EQ(Uninstall_Exit(platform::kNoWindow), kSetupDone);
    EXPECT_EQ(Install_Init(platform::kNoWindow, 1, 0, u"\\Q"), kSetupContinue);
}

TEST_F(SetupTest, RemovalRefusesFoldersOutsideAnInstallation) {
    WriteHostFile("root.txt");
    WriteHostFile("Windows/system.txt");
    WriteHostFile("Windows/fonts/font.ttf");
    WriteHostFile("Windows/StartUp/Ambit.exe");
    WriteHostFile("Windows/AppMgr/setup.dll");
    WriteHostFile("Q/inside.txt");
    WriteHostFile("Outside/target.txt");
    // The link itself is a refused folder, and its target must keep its file.
    fs::create_directory_symlink(device_.root() / "Outside", device_.root() / "Linked");

    // The list covers an empty path, the root in several spellings, the Windows folder and its
    // system folders in either slash and any case, dot segments, a link and a missing folder. Dot
    // segments are refused even where the path would resolve to a removable folder, as in \Q\.
    // below.
    const char16_t* refused[] = {u"",
                                 u"\\",
                                 u"\\\\",
                                 u"/",
                                 u"\\windows",
                                 u"\\WINDOWS\\",
                                 u"\\windows\\fonts",
                                 u"\\Windows\\StartUp\\",
                                 u"/windows/appmgr",
                                 u"\\Q\\..\\windows",
                                 u"\\Q\\.",
                                 u"\\Linked",
                                 u"\\Missing"};
    for (const char16_t* folder : refused) {
        EXPECT_FALSE(setup::RemovableFolder(device_.files(), folder).has_value()) << platform::ToUtf8(folder);
        // The hook gets the same folder as the check, so a hook that bypassed the check would show
        // up in the surviving files below.
        Uninstall_Init(platform::kNoWindow, folder);
    }
    Uninstall_Init(platform::kNoWindow, nullptr);
    for (const char* file :
         {"root.txt", "Windows/system.txt", "Windows/fonts/font.ttf", "Windows/StartUp/Ambit.exe",
          "Windows/AppMgr/setup.dll", "Q/inside.txt", "Outside/target.txt"}) {
        EXPECT_TRUE(HostExists(file)) << file;
    }
    // An accepted path comes back normalised: forward slashes become backslashes and the trailing
    // ones go.
    EXPECT_EQ(setup::RemovableFolder(device_.files(), u"/Q//"), u"\\Q");
}

TEST_F(SetupTest, AProgramFolderBelowWindowsIsRemoved) {
    WriteHostFile("Windows/system.txt");
    WriteHostFile("Windows/Quillet/SIP/Skins/blue.sip");
    WriteHostFile("Windows/fonts/Quillet/x.ttf");
    // The folder is matched without regard to case, but the result keeps the caller's spelling
    // rather than the one on disk.
    EXPECT_EQ(setup::RemovableFolder(device_.files(), u"\\windows\\quillet"), u"\\windows\\quillet");
    EXPECT_TRUE(setup::RemoveInstallFolder(device_.files(), u"\\Windows\\Quillet"));
    EXPECT_FALSE(HostExists("Windows/Quillet"));
    // The fonts folder itself is refused above, yet a folder below it may go, and the parent must
    // survive.
    EXPECT_TRUE(setup::RemoveInstallFolder(device_.files(), u"\\Windows\\Fonts\\Quillet"));
    EXPECT_TRUE(HostExists("Windows/system.txt"));
    EXPECT_TRUE(HostExists("Windows/fonts"));
}

TEST_F(SetupTest, ALinkInsideTheFolderIsNotFollowed) {
    WriteHostFile("Q/a.txt");
    WriteHostFile("Outside/target.txt");
    fs::create_directory_symlink(device_.root() / "Outside", device_.root() / "Q" / "link");
    // False means that something was left behind, not that nothing was removed: the plain file is
    // gone even so.
    EXPECT_FALSE(setup::RemoveInstallFolder(device_.files(), u"\\Q"));
    EXPECT_FALSE(HostExists("Q/a.txt"));
    EXPECT_TRUE(HostExists("Outside/target.txt"));
}

TEST_F(SetupTest, TheServerEntryPointsHaveNoClasses) {
    EXPECT_EQ(DllRegisterServer(), platform::S_OK);
    // Starts as a non-null value, so the null check below proves that the call cleared it.
    void* object = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(DllGetClassObject(platform::kIUnknownId, platform::kIClassFactoryId, &object),
              platform::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);
}

} // namespace
