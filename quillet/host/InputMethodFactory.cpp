/*
 * Creates InputMethod objects for COM clients and lets a client hold the library loaded through a
 * lock count. An object made here asks itself for the wanted interface before the maker's own
 * reference is dropped.
 */
#include "quillet/host/InputMethodFactory.h"

#include "platform/SoftInputPanel.h"
#include "quillet/host/InputMethod.h"
#include "quillet/host/ModuleState.h"

#include <new>

namespace quillet {

using platform::Guid;
using platform::HRESULT;

HRESULT InputMethodFactory::QueryInterface(const Guid& interfaceId, void** object) {
    if (object == nullptr) {
        return kNullPointerResult;
    }
    if (interfaceId == platform::kIUnknownId || interfaceId == platform::kIClassFactoryId) {
        *object = static_cast<platform::IClassFactory*>(this);
        AddRef();
        return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
}

HRESULT InputMethodFactory::CreateInstance(platform::IUnknown* outer, const Guid& interfaceId,
                                           void** object) {
    if (outer != nullptr) {
        return platform::CLASS_E_NOAGGREGATION;
    }
    if (interfaceId != platform::kIUnknownId && interfaceId != platform::kIInputMethodId) {
        return platform::E_NOINTERFACE;
    }
    if (object == nullptr) {
        return kNullPointerResult;
    }
    auto* inputMethod = new (std::nothrow) InputMethod();
    if (inputMethod == nullptr) {
        return platform::E_OUTOFMEMORY;
    }
    HRESULT result = inputMethod->QueryInterface(interfaceId, object);
    // Gives up the reference held since construction. After a successful query the caller's
    // reference keeps the object alive; after a failed one this call destroys it.
    inputMethod->Release();
    return result;
}

HRESULT InputMethodFactory::LockServer(int32_t lock) {
    if (lock != 0) {
        ++State().LockCount;
    } else {
        // Live input methods share this count, so each lock needs its own unlock before
        // DllCanUnloadNow can answer S_OK.
        --State().LockCount;
    }
    return platform::S_OK;
}

} // namespace quillet
