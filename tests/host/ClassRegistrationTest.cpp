/*
 * Checks how the input method's class is written to and removed from the registry of a test
 * device. Registration puts a default value on the class key and on three subkeys, and the
 * fixture's helpers read them back through the same registry. Failures are injected at single
 * steps to show that registration stops there, leaves the earlier entries in place and closes the
 * keys it opened. Removal must take the class key and leave its parent, CLSID.
 */
#include "quillet/host/ClassRegistration.h"

#include "HostTestDevice.h"

#include <algorithm>
#include <vector>

namespace quillet {
namespace {

using platform::Registry;
using platform::RegistryOperation;
using platform::Text;

constexpr char16_t kClassPath[] = u"CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}";
// The same key with its root spelled out, the form in which InjectFailure is given a key; the
// registry calls take the root as a separate argument.
constexpr char16_t kFullClassPath[] = u"HKEY_CLASSES_ROOT\\CLSID\\{C915FE81-24C0-11d2-93F7-204C4F4F5020}";

class ClassRegistrationTest : public testing::HostTestDevice {
  protected:
    // Reads the default value of a key below the class key, or of the class key itself when
    // `subkey` is empty. The result is empty when there is nothing to read, which is how the tests
    // see that a key has gone.
    std::optional<Text> Value(platform::TextView subkey) {
        Text path = Text(kClassPath) + (subkey.empty() ? Text() : u"\\" + Text(subkey));
        return device_.registry().ReadText(platform::registry_root::ClassesRoot, path, u"");
    }

    // Lists names in the registry's own order until the first index that fails. A missing class
    // key gives an empty list, the same as a key without subkeys.
    std::vector<Text> Subkeys() {
        std::vector<Text> names;
        platform::RegistryKey key = 0;
        if (device_.registry().OpenKey(platform::registry_root::ClassesRoot, kClassPath, &key) !=
            platform::RegistryResult::Success) {
            return names;
        }
        Text name;
        for (uint32_t i = 0;
             device_.registry().EnumerateKey(key, i, &name) == platform::RegistryResult::Success; ++i) {
            names.push_back(name);
        }
        // The tests count open handles after registering, so this helper must not leave one of its
        // own.
        device_.registry().CloseKey(key);
        return names;
    }

    Registry& registry() { return device_.registry(); }
};

TEST_F(ClassRegistrationTest, WritesTheFourValuesAndTwiceLeavesTheSame) {
    // The second round writes over existing keys and must end with the same values, no extra
    // subkeys and no handle left open.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(RegisterInputMethodClass(registry()), platform::S_OK);
        EXPECT_EQ(Value(u""), u"Quillet");
        EXPECT_EQ(Value(u"InprocServer32"), u"\\windows\\Quillet.dll");
        EXPECT_EQ(Value(u"IsSIPInputMethod"), u"1");
        EXPECT_EQ(Value(u"DefaultIcon"), u"\\windows\\Quillet.dll,0");
        EXPECT_EQ(Subkeys(), (std::vector<Text>{u"DefaultIcon", u"InprocServer32", u"IsSIPInputMethod"}));
        EXPECT_EQ(registry().OpenHandleCount(), 0u);
    }
    // The key name keeps the lower-case "d" of its text form.
    platform::RegistryKey classes = 0;
    registry().OpenKey(platform::registry_root::ClassesRoot, u"CLSID", &classes);
    Text name;
    registry().EnumerateKey(classes, 0, &name);
    registry().CloseKey(classes);
    EXPECT_EQ(name, u"{C915FE81-24C0-11d2-93F7-204C4F4F5020}");
}

TEST_F(ClassRegistrationTest, ValuesAreWrittenWithTheirTerminatingZero) {
    RegisterInputMethodClass(registry());
    platform::RegistryKey key = 0;
    registry().OpenKey(platform::registry_root::ClassesRoot, Text(kClassPath) + u"\\IsSIPInputMethod", &key);
    uint32_t size = 0;
    uint32_t type = 0;
    // Passing no buffer asks for the type and size alone. "1" and its terminating zero are two
    // UTF-16 units, so 4 bytes.
    registry().QueryValue(key, u"", &type, nullptr, &size);
    registry().CloseKey(key);
    EXPECT_EQ(type, platform::registry_type::String);
    EXPECT_EQ(size, 4u);
}

TEST_F(ClassRegistrationTest, WithoutTheClsidKeyItTracesAndFails) {
    // Registration expects the CLSID key to exist and does not create it: it reports the failure
    // through the trace callback and writes nothing.
    registry().DeleteKey(platform::registry_root::ClassesRoot, u"CLSID");
    std::vector<Text> traces;
    EXPECT_EQ(
        RegisterInputMethodClass(registry(), [&](platform::TextView text) { traces.emplace_back(text); }),
        platform::E_FAIL);
    EXPECT_EQ(traces, (std::vector<Text>{u"Failed to create the CLSID key"}));
    EXPECT_FALSE(Value(u"").has_value());
}

TEST_F(ClassRegistrationTest, TheFirstFailureStopsAndKeepsWhatWasWritten) {
    // A subkey that was created but whose value failed belongs to neither list: when setting
    // IsSIPInputMethod fails, InprocServer32 is written, DefaultIcon is missing, and
    // IsSIPInputMethod itself is not checked.
    struct Case {
        RegistryOperation operation;
        // Appended to the full class path, so it brings its own backslash; empty means the class
        // key itself.
        const char16_t* key;
        std::vector<const char16_t*> written; // subkeys with their value in place
        std::vector<const char16_t*> missing; // subkeys not created
    };
    const Case cases[] = {
        {RegistryOperation::Create, u"", {}, {u"InprocServer32", u"IsSIPInputMethod", u"DefaultIcon"}},
        {RegistryOperation::Set, u"", {}, {u"InprocServer32", u"IsSIPInputMethod", u"DefaultIcon"}},
        {RegistryOperation::Create,
         u"\\InprocServer32",
         {},
         {u"InprocServer32", u"IsSIPInputMethod", u"DefaultIcon"}},
        {RegistryOperation::Set, u"\\IsSIPInputMethod", {u"InprocServer32"}, {u"DefaultIcon"}},
        {RegistryOperation::Create,
         u"\\DefaultIcon",
         {u"InprocServer32", u"IsSIPInputMethod"},
         {u"DefaultIcon"}},
        {RegistryOperation::Set, u"\\DefaultIcon", {u"InprocServer32", u"IsSIPInputMethod"}, {}},
    };
    for (const Case& c : cases) {
        // Removes what the previous case left behind, which would otherwise make its subkeys look
        // written by this one.
        registry().DeleteKey(platform::registry_root::ClassesRoot, kClassPath);
        registry().InjectFailure(c.operation, Text(kFullClassPath) + c.key);
        EXPECT_EQ(RegisterInputMethodClass(registry()), platform::E_FAIL) << platform::ToUtf8(c.key);
        EXPECT_EQ(registry().OpenHandleCount(), 0u) << "every key opened is closed";
        for (const char16_t* subkey : c.written) {
            EXPECT_TRUE(Value(subkey).has_value()) << platform::ToUtf8(subkey);
        }
        // Missing subkeys are looked up by name, because a key created without a value would go
        // unnoticed if only values were read.
        auto subkeys = Subkeys();
        for (const char16_t* subkey : c.missing) {
            EXPECT_EQ(std::count(subkeys.begin(), subkeys.end(), Text(subkey)), 0)
                << platform::ToUtf8(subkey);
        }
        // Leaves the next case with its own failure alone.
        registry().ClearInjectedFailures();
    }
}

TEST_F(ClassRegistrationTest, UnregisterRemovesTheClassKeyOnly) {
    RegisterInputMethodClass(registry());
    EXPECT_EQ(UnregisterInputMethodClass(registry()), platform::S_OK);
    EXPECT_FALSE(Value(u"").has_value());
    EXPECT_TRUE(Subkeys().empty());
    platform::RegistryKey classes = 0;
    EXPECT_EQ(registry().OpenKey(platform::registry_root::ClassesRoot, u"CLSID", &classes),
              platform::RegistryResult::Success);
    registry().CloseKey(classes);
    // A second removal finds no class key and reports failure.
    EXPECT_EQ(UnregisterInputMethodClass(registry()), platform::E_FAIL);
}

} // namespace
} // namespace quillet
