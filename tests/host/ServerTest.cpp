/*
 * Calls the library's exported functions directly, linked into the test, and follows the COM rules
 * from class object to input method. Reference counts returned by AddRef and Release are compared
 * with State().LockCount, the shared count that decides whether DllCanUnloadNow agrees. Live input
 * methods and LockServer calls raise that count, while a factory alone does not.
 */
#include "HostTestDevice.h"
#include "platform/SoftInputPanel.h"
#include "quillet/host/ClassRegistration.h"
#include "quillet/host/ServerExports.h"

namespace quillet {
namespace {

using platform::Guid;
using platform::HRESULT;

class ServerTest : public testing::HostTestDevice {
  protected:
    // The caller owns the reference and must release it. On failure the pointer stays null.
    platform::IClassFactory* Factory() {
        void* object = nullptr;
        EXPECT_EQ(DllGetClassObject(kInputMethodClassId, platform::kIClassFactoryId, &object),
                  platform::S_OK);
        return static_cast<platform::IClassFactory*>(object);
    }
};

TEST_F(ServerTest, GetClassObjectAnswersOnlyForTheInputMethodClass) {
    // A recognisable address that is never followed. It tells an out pointer left alone from one
    // set to null: an unknown class leaves it, an unsupported interface clears it.
    void* sentinel = reinterpret_cast<void*>(0x1234);
    void* object = sentinel;
    EXPECT_EQ(DllGetClassObject(platform::kIUnknownId, platform::kIClassFactoryId, &object),
              platform::CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, sentinel);

    EXPECT_EQ(DllGetClassObject(kInputMethodClassId, platform::kIInputMethodId, &object),
              platform::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);

    // The caller holds the only reference.
    platform::IClassFactory* factory = Factory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->AddRef(), 2u);
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(ServerTest, CreateInstanceResults) {
    platform::IClassFactory* factory = Factory();
    void* sentinel = reinterpret_cast<void*>(0x1234);
    struct Case {
        bool outer{};
        Guid interfaceId;
        HRESULT expected{};
    };
    // The first row asks for a supported interface, so only the outer object can cause its
    // refusal. The last passes the class id where an interface id belongs.
    const Case cases[] = {
        {true, platform::kIInputMethodId, platform::CLASS_E_NOAGGREGATION},
        {false, platform::kIClassFactoryId, platform::E_NOINTERFACE},
        {false, kInputMethodClassId, platform::E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        void* object = sentinel;
        EXPECT_EQ(factory->CreateInstance(c.outer ? factory : nullptr, c.interfaceId, &object), c.expected);
        EXPECT_EQ(object, sentinel) << "the out pointer is left alone";
        EXPECT_EQ(State().LockCount, 0) << "nothing was created";
    }

    for (const Guid& id : {platform::kIUnknownId, platform::kIInputMethodId}) {
        void* object = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, id, &object), platform::S_OK);
        // The same cast serves both ids, so a query for IUnknown has to give the address of the
        // IInputMethod interface.
        auto* inputMethod = static_cast<platform::IInputMethod*>(object);
        EXPECT_EQ(State().LockCount, 1);
        EXPECT_EQ(inputMethod->AddRef(), 2u) << "the query leaves the count at 1";
        inputMethod->Release();
        // The count went from 1 to 2 and back, so this release is the last and must also give up
        // the module lock.
        EXPECT_EQ(inputMethod->Release(), 0u);
        EXPECT_EQ(State().LockCount, 0);
    }
    factory->Release();
}

TEST_F(ServerTest, CanUnloadOnlyWithoutLiveObjectsAndLocks) {
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);
    platform::IClassFactory* factory = Factory();
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK) << "a class object alone does not lock";

    void* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, platform::kIInputMethodId, &object), platform::S_OK);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_FALSE);
    static_cast<platform::IInputMethod*>(object)->Release();
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);

    EXPECT_EQ(factory->LockServer(1), platform::S_OK);
    // Any nonzero argument adds a single lock. After 1 and 7 the count is 2, so the first
    // LockServer(0) still leaves the library locked and the second frees it.
    EXPECT_EQ(factory->LockServer(7), platform::S_OK);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_FALSE);
    factory->LockServer(0);
    EXPECT_EQ(DllCanUnloadNow(), platform::S_OK);
    factory->Release();
}

TEST_F(ServerTest, FactoryQueryInterface) {
    platform::IClassFactory* factory = Factory();
    void* object = nullptr;
    EXPECT_EQ(factory->QueryInterface(platform::kIUnknownId, &object), platform::S_OK);
    EXPECT_EQ(object, static_cast<void*>(factory));
    EXPECT_EQ(factory->QueryInterface(platform::kIInputMethodId, &object), platform::E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // Only the successful query added a reference: 2 falls to 1 here and to 0 on the next line.
    EXPECT_EQ(factory->Release(), 1u);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(ServerTest, RegisterEntryPointsWorkOnTheCurrentDevice) {
    EXPECT_EQ(DllRegisterServer(), platform::S_OK);
    EXPECT_EQ(device_.registry().ReadText(platform::registry_root::ClassesRoot,
                                          u"CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}\\IsSIPInputMethod",
                                          u""),
              u"1");
    EXPECT_EQ(DllUnregisterServer(), platform::S_OK);
    // The first call removed the registration, so a second one finds nothing to remove and reports
    // failure.
    EXPECT_EQ(DllUnregisterServer(), platform::E_FAIL);
}

} // namespace
} // namespace quillet
