/*
 * Turns an input method's calls into window messages and log lines. The sending methods hand their
 * messages one by one to PostToFocus, which chooses between the output function and the focused
 * window, and then add a line to the log. Counts and array pointers are checked before the first
 * message, so a refused call sends nothing but still leaves its line.
 */
#include "device/SipCallback.h"

#include "device/Script.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

#include <cstdio>

namespace device {

namespace {

std::string Hex(uint32_t value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", value);
    return buffer;
}

// Padded to four digits, so u'A' becomes U+0041, where Hex gives 0x41 without padding.
std::string CodeUnit(char16_t c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

// Longer counts than this are not something an input method sends; the
// callback refuses them rather than walking far through a bad pointer.
constexpr uint32_t kMaxEvents = 4096;

} // namespace

platform::HRESULT SipCallback::QueryInterface(const platform::Guid& interfaceId, void** object) {
    if (!object) {
        return platform::E_NOINTERFACE;
    }
    if (interfaceId == platform::kIUnknownId) {
        *object = static_cast<platform::IUnknown*>(this);
        AddRef();
        return platform::S_OK;
    }
    *object = nullptr;
    return platform::E_NOINTERFACE;
}

platform::HRESULT SipCallback::SetImInfo(platform::IMINFO* info) {
    log_.push_back("SetImInfo");
    return info ? platform::S_OK : platform::E_FAIL;
}

// While an output function is set, the focus is not looked at. With neither an output nor a
// focused window the message is dropped, and the caller still logs it and returns S_OK.
void SipCallback::PostToFocus(uint32_t message, uintptr_t wParam) {
    if (output_) {
        output_(message, wParam);
        return;
    }
    platform::WindowHandle focus = device_.windows().GetFocus();
    if (focus != platform::kNoWindow) {
        device_.loop().PostMessage(focus, message, wParam, 0);
    }
}

// The keys go out before their log line is written: on a desktop someone is
// waiting for them, and the formatting is the slowest part of the call.
platform::HRESULT SipCallback::SendVirtualKey(uint8_t virtualKey, uint32_t flags) {
    bool release = flags & platform::virtual_key_flag::Release;
    PostToFocus(release ? platform::msg::KeyUp : platform::msg::KeyDown, virtualKey);
    log_.push_back("SendVirtualKey vk=" + Hex(virtualKey) + " flags=" + std::to_string(flags));
    return platform::S_OK;
}

platform::HRESULT SipCallback::SendCharEvents(uint32_t virtualKey, uint32_t keyStateFlags, uint32_t count,
                                              const uint32_t* shiftStates, const char16_t* characters) {
    // Null arrays are accepted only with a count of 0; the call then sends just the key message.
    if (count > kMaxEvents || (count > 0 && (!shiftStates || !characters))) {
        log_.push_back("SendCharEvents vk=" + Hex(virtualKey) + " refused");
        return platform::E_FAIL;
    }
    bool release = keyStateFlags & platform::key_state::WasDown;
    // The characters follow the KeyDown of a press but come before the KeyUp of a release, so they
    // lie within the keystroke either way.
    if (!release) {
        PostToFocus(platform::msg::KeyDown, virtualKey);
    }
    for (uint32_t i = 0; i < count; ++i) {
        // Shift states {0, NoCharacter} with characters {a, b} send only a; the log line below
        // lists both.
        if (!(shiftStates[i] & platform::key_state::NoCharacter)) {
            PostToFocus(platform::msg::Char, characters[i]);
        }
    }
    if (release) {
        PostToFocus(platform::msg::KeyUp, virtualKey);
    }

    std::string shifts;
    std::string chars;
    for (uint32_t i = 0; i < count; ++i) {
        shifts += (i ? "," : "") + Hex(shiftStates[i]);
        chars += (i ? "," : "") + CodeUnit(characters[i]);
    }
    log_.push_back("SendCharEvents vk=" + Hex(virtualKey) + " flags=" + Hex(keyStateFlags) +
                   " count=" + std::to_string(count) + " shift=" + shifts + " char=" + chars);
    return platform::S_OK;
}

platform::HRESULT SipCallback::SendString(const char16_t* text, uint32_t count) {
    // Null is refused here even with a count of 0, unlike in SendCharEvents. A valid pointer with
    // a count of 0 sends nothing and succeeds.
    if (!text || count > kMaxEvents) {
        log_.push_back("SendString refused");
        return platform::E_FAIL;
    }
    platform::TextView view(text, count);
    for (char16_t c : view) {
        PostToFocus(platform::msg::Char, c);
    }
    log_.push_back("SendString \"" + EscapeForScript(view) + "\"");
    return platform::S_OK;
}

} // namespace device
