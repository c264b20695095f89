// The built libraries as the device loads them: setup registers the input
// method, the registration leads to Quillet's file, Quillet's exports make a
// working input method, and Ambit started by the shell makes it current.
#include "HostTestDevice.h"
#include "platform/EventLoop.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/ModuleLoader.h"
#include "platform/Shell.h"
#include "platform/SoftInputPanel.h"
#include "quillet/host/ClassRegistration.h"
#include "quillet/host/ServerExports.h"
#include "setup/SetupHooks.h"

namespace quillet {
namespace {

// Fixture that runs the built libraries and programs on the simulated device: a test first copies
// them from the host, then reaches their code only through the module loader or the shell.
class DeliverablesTest : public testing::HostTestDevice {
  protected:
    // A failed assertion here leaves only this helper, so the calling test carries on to its own
    // checks.
    void Import(const char* hostFile, platform::TextView devicePath) {
        ASSERT_TRUE(device_.files().ImportHostFile(hostFile, devicePath)) << hostFile;
    }
    // The cast is unchecked, so Entry has to match the real signature of the export. A name that
    // is not exported gives null, which callers test for before they call.
    template <typename Entry> Entry Find(platform::ModuleHandle module, const char* name) {
        return reinterpret_cast<Entry>(device_.modules().Symbol(module, name));
    }
};

TEST_F(DeliverablesTest, SetupRegistersQuilletWhichLoadsFromItsRegistration) {
    Import(QUILLET_SETUP_LIBRARY, u"\\Q\\setup.dll");
    Import(QUILLET_LIBRARY, u"\\windows\\Quillet.dll");
    platform::ModuleHandle setup = device_.modules().Load(u"\\Q\\setup.dll");
    ASSERT_NE(setup, 0u) << device_.modules().ErrorText();
    auto installExit = Find<InstallExitEntry>(setup, "Install_Exit");
    ASSERT_NE(installExit, nullptr);
    // Queued ahead of the call, since a box opened inside the hook needs its answer before control
    // comes back here.
    device_.boxes().QueueAnswer(platform::box_answer::No);
    EXPECT_EQ(installExit(platform::kNoWindow, u"\\Q", 0, 0, 0, 0, 0), kSetupDone);

    // The path is read back from the registry instead of repeating the one used for the import, so
    // a registration that names the wrong file fails at the load.
    std::optional<platform::Text> server = device_.registry().ReadText(
        platform::registry_root::ClassesRoot,
        platform::Text(u"CLSID\\") + kInputMethodClassKey + u"\\InprocServer32", u"");
    ASSERT_TRUE(server.has_value());
    platform::ModuleHandle quillet = device_.modules().Load(*server);
    ASSERT_NE(quillet, 0u) << device_.modules().ErrorText();
    auto getClassObject = Find<GetClassObjectEntry>(quillet, "DllGetClassObject");
    auto canUnloadNow = Find<CanUnloadNowEntry>(quillet, "DllCanUnloadNow");
    ASSERT_NE(getClassObject, nullptr);
    ASSERT_NE(canUnloadNow, nullptr);
    EXPECT_EQ(device_.modules().Symbol(quillet, "InstallFolder"), nullptr) << "nothing else is exported";

    void* object = nullptr;
    ASSERT_EQ(getClassObject(kInputMethodClassId, platform::kIClassFactoryId, &object), platform::S_OK);
    auto* factory = static_cast<platform::IClassFactory*>(object);
    ASSERT_EQ(factory->CreateInstance(nullptr, platform::kIInputMethodId, &object), platform::S_OK);
    // With the factory gone, the input method is the only object left to keep the library busy,
    // which the S_FALSE below relies on.
    factory->Release();
    auto* inputMethod = static_cast<platform::IInputMethod*>(object);
    EXPECT_EQ(canUnloadNow(), platform::S_FALSE);
    platform::IMINFO info;
    EXPECT_EQ(inputMethod->GetInfo(&info), platform::S_OK);
    EXPECT_EQ(info.sipRect, (platform::Rect{0, 0, 240, 80}));
    // The object's code lives in the library, so its last reference must go before Free.
    inputMethod->Release();
    EXPECT_EQ(canUnloadNow(), platform::S_OK);
    device_.modules().Free(quillet);
    device_.modules().Free(setup);
}

TEST_F(DeliverablesTest, AmbitFromTheStartUpFolderSelectsQuillet) {
    Import(QUILLET_AMBIT_PROGRAM, u"\\Windows\\StartUp\\Ambit.exe");
    std::vector<platform::Guid> selected;
    device_.shell().SetSipHandler([&](const platform::Guid& id) {
        selected.push_back(id);
        return true;
    });
    // Each run adds one id, so two runs must give the same id twice: a later start selects again
    // instead of skipping. The loop is drained in each pass, so the list is complete when it is
    // compared.
    for (int run = 0; run < 2; ++run) {
        ASSERT_TRUE(device_.shell().Execute(u"\\Windows\\StartUp\\Ambit.exe", u"", 0));
        device_.loop().RunUntilIdle();
    }
    EXPECT_EQ(selected, (std::vector<platform::Guid>{kInputMethodClassId, kInputMethodClassId}));
    for (const platform::ExecuteRecord& run : device_.shell().Executions()) {
        EXPECT_EQ(run.exitCode, 0);
    }
}

} // namespace
} // namespace quillet
