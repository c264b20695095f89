// The four entry points of the input method library, with C linkage, as
// the soft input panel and the module loader find them by name:
//
//   DllGetClassObject   the class object of the input method class, or
//                       CLASS_E_CLASSNOTAVAILABLE for any other class;
//   DllCanUnloadNow     S_OK when no InputMethod lives and no lock is held;
//   DllRegisterServer   writes the class registration (ClassRegistration.h);
//   DllUnregisterServer removes it.
//
// The registration entry points work on the current device's registry.
#pragma once

#include "platform/Com.h"

extern "C" {
platform::HRESULT DllGetClassObject(const platform::Guid& classId, const platform::Guid& interfaceId,
                                    void** object);
platform::HRESULT DllCanUnloadNow();
platform::HRESULT DllRegisterServer();
platform::HRESULT DllUnregisterServer();
}

namespace quillet {

using GetClassObjectEntry = platform::HRESULT (*)(const platform::Guid&, const platform::Guid&, void**);
using CanUnloadNowEntry = platform::HRESULT (*)();
using RegisterServerEntry = platform::HRESULT (*)();

} // namespace quillet
