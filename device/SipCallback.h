// The soft input panel's side of IIMCallback: keys and texts from the input
// method become key-down, character and key-up messages for the focused
// window, queued like hardware input. Every call is recorded as one log
// line, in the format scripts match against.
#pragma once

#include "platform/Forward.h"
#include "platform/RecentRecords.h"
#include "platform/SoftInputPanel.h"

#include <functional>
#include <string>
#include <vector>

namespace device {

class SipCallback final : public platform::IIMCallback {
  public:
    explicit SipCallback(platform::Device& device) : device_(device) {}

    platform::HRESULT QueryInterface(const platform::Guid& interfaceId, void** object) override;
    // The panel owns the callback; counting is kept only for the contract.
    uint32_t AddRef() override { return ++references_; }
    uint32_t Release() override { return references_ > 1 ? --references_ : 1; }

    platform::HRESULT SetImInfo(platform::IMINFO* info) override;
    platform::HRESULT SendVirtualKey(uint8_t virtualKey, uint32_t flags) override;
    platform::HRESULT SendCharEvents(uint32_t virtualKey, uint32_t keyStateFlags, uint32_t count,
                                     const uint32_t* shiftStates, const char16_t* characters) override;
    platform::HRESULT SendString(const char16_t* text, uint32_t count) override;

    // Where the key-down, character and key-up messages go instead of the
    // focused window (a desktop that types them into its own programs);
    // an empty function posts them to the focus again.
    using Output = std::function<void(uint32_t message, uintptr_t wParam)>;
    void SetOutput(Output output) { output_ = std::move(output); }

    const platform::RecentRecords<std::string>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

  private:
    void PostToFocus(uint32_t message, uintptr_t wParam);

    platform::Device& device_;
    uint32_t references_ = 1;
    platform::RecentRecords<std::string> log_;
    Output output_;
};

} // namespace device
