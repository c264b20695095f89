/*
 * Writes and deletes the registry keys that let COM find the input method's library. Registration
 * opens the CLSID key, creates the class key below it and then runs through a table of subkeys,
 * giving each its default value. OpenKeys holds the handles along the way, so an early return
 * closes them without code of its own. Removal needs no open key and works from the path alone.
 */
#include "quillet/host/ClassRegistration.h"

#include <cstdio>
#include <vector>

namespace quillet {

using platform::HRESULT;
using platform::Registry;
using platform::RegistryKey;
using platform::RegistryResult;
using platform::Text;
using platform::TextView;

namespace {

struct SubkeyValue {
    const char16_t* name;
    const char16_t* value;
};

constexpr char16_t kClassName[] = u"Quillet";
constexpr SubkeyValue kSubkeys[] = {
    {u"InprocServer32", u"\\windows\\Quillet.dll"},
    {u"IsSIPInputMethod", u"1"},
    {u"DefaultIcon", u"\\windows\\Quillet.dll,0"},
};

bool SetDefaultText(Registry& registry, RegistryKey key, TextView value) {
    // The copy supplies a terminating zero, which a view need not have. The size counts it:
    // "Quillet" is 7 characters, so (7 + 1) * 2 = 16 bytes.
    Text text(value);
    auto bytes = static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t));
    return registry.SetValue(key, u"", platform::registry_type::String, text.c_str(), bytes) ==
           RegistryResult::Success;
}

// Closes the keys it holds when it goes, whichever way registration ends.
class OpenKeys {
  public:
    explicit OpenKeys(Registry& registry) : registry_(registry) {}
    ~OpenKeys() {
        // Last opened, first closed, so a subkey goes before the class key and that before CLSID.
        for (auto key = keys_.rbegin(); key != keys_.rend(); ++key) {
            registry_.CloseKey(*key);
        }
    }
    OpenKeys(const OpenKeys&) = delete;
    OpenKeys& operator=(const OpenKeys&) = delete;

    void Keep(RegistryKey key) { keys_.push_back(key); }
    void CloseLast() {
        registry_.CloseKey(keys_.back());
        keys_.pop_back();
    }

  private:
    Registry& registry_;
    std::vector<RegistryKey> keys_;
};

} // namespace

HRESULT RegisterInputMethodClass(Registry& registry, const DebugOutput& debugOutput) {
    OpenKeys open(registry);
    RegistryKey classes = 0;
    if (registry.OpenKey(platform::registry_root::ClassesRoot, u"CLSID", &classes) !=
        RegistryResult::Success) {
        constexpr char16_t kTrace[] = u"Failed to create the CLSID key";
        if (debugOutput) {
            debugOutput(kTrace);
        } else {
            std::fprintf(stderr, "%s\n", platform::ToUtf8(kTrace).c_str());
        }
        return platform::E_FAIL;
    }
    // Kept only after a successful open, so a handle that was never obtained is not closed.
    open.Keep(classes);

    RegistryKey classKey = 0;
    if (registry.CreateKey(classes, kInputMethodClassKey, &classKey) != RegistryResult::Success) {
        return platform::E_FAIL;
    }
    open.Keep(classKey);
    if (!SetDefaultText(registry, classKey, kClassName)) {
        return platform::E_FAIL;
    }

    for (const SubkeyValue& subkey : kSubkeys) {
        RegistryKey key = 0;
        if (registry.CreateKey(classKey, subkey.name, &key) != RegistryResult::Success) {
            return platform::E_FAIL;
        }
        open.Keep(key);
        if (!SetDefaultText(registry, key, subkey.value)) {
            return platform::E_FAIL;
        }
        // Closing here keeps at most three keys open however long the table grows.
        open.CloseLast();
    }
    return platform::S_OK;
}

HRESULT UnregisterInputMethodClass(Registry& registry) {
    Text path = Text(u"CLSID\\") + kInputMethodClassKey;
    return registry.DeleteKey(platform::registry_root::ClassesRoot, path) == RegistryResult::Success
               ? platform::S_OK
               : platform::E_FAIL;
}

} // namespace quillet
