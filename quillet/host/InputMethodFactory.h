// The class object of the input method: it makes InputMethod objects and
// locks the server. It starts with one reference, held by its maker, and
// deletes itself on the last Release.
#pragma once

#include "platform/Com.h"
#include "platform/RefCounted.h"

#include <cstdint>

namespace quillet {

class InputMethodFactory final : public platform::RefCounted<InputMethodFactory, platform::IClassFactory> {
  public:
    InputMethodFactory() = default;
    InputMethodFactory(const InputMethodFactory&) = delete;
    InputMethodFactory& operator=(const InputMethodFactory&) = delete;

    platform::HRESULT QueryInterface(const platform::Guid& interfaceId, void** object) override;
    // Aggregation is refused; IUnknown and IInputMethod are offered.
    platform::HRESULT CreateInstance(platform::IUnknown* outer, const platform::Guid& interfaceId,
                                     void** object) override;
    platform::HRESULT LockServer(int32_t lock) override;

  private:
    friend RefCounted;
    ~InputMethodFactory() = default;
};

} // namespace quillet
