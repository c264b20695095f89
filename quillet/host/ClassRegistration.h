// The registration of the input method's COM class below
// HKEY_CLASSES_ROOT\CLSID, shared by Quillet's own DllRegisterServer and the
// installer hooks:
//
//   CLSID\{C915FE81-24C0-11d2-93F7-204C4F4F5020}                   "Quillet"
//     InprocServer32                                               "\windows\Quillet.dll"
//     IsSIPInputMethod                                             "1"
//     DefaultIcon                                                  "\windows\Quillet.dll,0"
//
// Each value is the default value of its key, a string written with its
// length in bytes including the terminating zero. Registration needs the
// existing key "CLSID"; the first failing create or set stops it, closes
// every key it opened and answers E_FAIL, leaving the values written so far.
#pragma once

#include "platform/Com.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <functional>

namespace quillet {

// The one creatable class of the library, the input method object.
constexpr platform::Guid kInputMethodClassId{
    0xC915FE81, 0x24C0, 0x11D2, {0x93, 0xF7, 0x20, 0x4C, 0x4F, 0x4F, 0x50, 0x20}};
// Its text form as the registry key name; the lower-case "d" is part of it.
inline constexpr char16_t kInputMethodClassKey[] = u"{C915FE81-24C0-11d2-93F7-204C4F4F5020}";

// Receives the one debugger trace of registration.
using DebugOutput = std::function<void(platform::TextView)>;

// Writes the layout above; S_OK or E_FAIL. Without `debugOutput` the trace
// "Failed to create the CLSID key" goes to the standard error stream.
platform::HRESULT RegisterInputMethodClass(platform::Registry& registry, const DebugOutput& debugOutput = {});
// Deletes the class key with its subkeys; S_OK or E_FAIL (also when there
// was no class key).
platform::HRESULT UnregisterInputMethodClass(platform::Registry& registry);

} // namespace quillet
