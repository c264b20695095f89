/*
 * Links the library's exported functions to the class factory, the module lock count and the class
 * registration. A client gets the factory here and makes input methods with it; those objects and
 * the server locks then decide the unload answer.
 */
#include "quillet/host/ServerExports.h"

#include "platform/Device.h"
#include "quillet/host/ClassRegistration.h"
#include "quillet/host/InputMethod.h"
#include "quillet/host/InputMethodFactory.h"
#include "quillet/host/ModuleState.h"

#include <new>

using platform::Guid;
using platform::HRESULT;

extern "C" HRESULT DllGetClassObject(const Guid& classId, const Guid& interfaceId, void** object) {
    if (object == nullptr) {
        return quillet::kNullPointerResult;
    }
    if (classId != quillet::kInputMethodClassId) {
        return platform::CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* factory = new (std::nothrow) quillet::InputMethodFactory();
    if (factory == nullptr) {
        return platform::E_OUTOFMEMORY;
    }
    HRESULT result = factory->QueryInterface(interfaceId, object);
    // The factory starts with one reference, dropped here: the caller's keeps it alive, or it is
    // deleted when the interface was refused.
    factory->Release();
    return result;
}

extern "C" HRESULT DllCanUnloadNow() {
    // Reads the count without changing it, so asking repeatedly is harmless.
    return quillet::State().LockCount == 0 ? platform::S_OK : platform::S_FALSE;
}

extern "C" HRESULT DllRegisterServer() {
    return quillet::RegisterInputMethodClass(platform::Device::Current().registry());
}

extern "C" HRESULT DllUnregisterServer() {
    return quillet::UnregisterInputMethodClass(platform::Device::Current().registry());
}
