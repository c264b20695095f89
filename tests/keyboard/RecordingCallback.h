// Test helper: an IIMCallback that records every call as one line, in the
// handheld's log format, and keeps the text the calls would type into an
// edit control (characters of down events, strings, and backspaces).
#pragma once

#include "platform/SoftInputPanel.h"
#include "platform/Text.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quillet::testing {

// Nothing is counted: AddRef and Release return 1 and never delete, so the object belongs to
// whoever declares it and must stay alive while a window may still call it.
class RecordingCallback final : public platform::IIMCallback {
  public:
    platform::HRESULT QueryInterface(const platform::Guid&, void** object) override {
        *object = nullptr;
        return platform::E_NOINTERFACE;
    }
    uint32_t AddRef() override { return 1; }
    uint32_t Release() override { return 1; }
    platform::HRESULT SetImInfo(platform::IMINFO*) override { return platform::S_OK; }

    platform::HRESULT SendVirtualKey(uint8_t virtualKey, uint32_t flags) override {
        char line[64];
        // The longest possible line, with a ten-digit flags value, still fits the 64-byte buffer.
        std::snprintf(line, sizeof line, "SendVirtualKey vk=0x%02X flags=%u", virtualKey, flags);
        log.emplace_back(line);
        return platform::S_OK;
    }

    platform::HRESULT SendCharEvents(uint32_t virtualKey, uint32_t keyStateFlags, uint32_t count,
                                     const uint32_t* shiftStates, const char16_t* characters) override {
        // Writes one line per character, each repeating the full count: a call with count 2 gives
        // two lines that both say count=2, and a count of 0 leaves no trace in the log.
        for (uint32_t i = 0; i < count; ++i) {
            char line[128];
            std::snprintf(line, sizeof line,
                          "SendCharEvents vk=0x%02X flags=0x%X count=%u shift=0x%X char=U+%04X", virtualKey,
                          keyStateFlags, count, shiftStates[i], unsigned(characters[i]));
            log.emplace_back(line);
            // An event flagged NoCharacter is logged but adds nothing to the typed text.
            if ((shiftStates[i] & platform::key_state::NoCharacter) == 0) {
                Type(characters[i]);
            }
        }
        return platform::S_OK;
    }

    platform::HRESULT SendString(const char16_t* text, uint32_t count) override {
        // The length comes from count, so the text needs no terminating zero.
        platform::Text sent(text, count);
        log.push_back("SendString \"" + platform::ToUtf8(sent) + "\"");
        for (char16_t c : sent) {
            Type(c);
        }
        return platform::S_OK;
    }

    void Clear() {
        log.clear();
        typed.clear();
    }

    std::vector<std::string> log;
    platform::Text typed;

  private:
    void Type(char16_t c) {
        // A backspace removes one UTF-16 unit. With nothing typed it is ignored, because pop_back
        // on an empty string is undefined.
        if (c == 0x08) {
            if (!typed.empty()) {
                typed.pop_back();
            }
        } else {
            typed.push_back(c);
        }
    }
};

} // namespace quillet::testing
