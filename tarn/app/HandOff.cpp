/*
 * Carries text between the editor and the program in front through the clipboard, while the bridge
 * library does the copying and pasting over there. The bridge calls do not touch the clipboard
 * themselves. For a paste, ToClipboardText and PutOnClipboard therefore come before
 * PasteIntoProgramInFront; for a selection, ClipboardText and FromClipboardText follow
 * TakeSelectionFromProgramInFront.
 */
#include "tarn/app/HandOff.h"

#include "platform/Clipboard.h"
#include "platform/Device.h"
#include "platform/EventLoop.h"
#include "platform/ModuleLoader.h"
#include "tarn/LineText.h"

namespace tarn {

namespace {

using BridgeEntry = int32_t (*)();

// The bridge stays loaded this long after the paste, so that the other
// program has finished with it.
constexpr uint32_t kAfterPasteWait = 200;

// Loads the bridge, calls the export when it has it, and unloads it.
std::optional<int32_t> CallBridge(const char* name, uint32_t waitAfter) {
    platform::ModuleLoader& modules = platform::Device::Current().modules();
    platform::ModuleHandle library = modules.Load(kBridgeLibrary);
    if (library == 0) {
        return std::nullopt;
    }
    // Stays empty when the export is not found, which keeps that case apart from an export that
    // returned 0.
    std::optional<int32_t> result;
    if (auto entry = reinterpret_cast<BridgeEntry>(modules.Symbol(library, name))) {
        result = entry();
        if (waitAfter > 0) {
            platform::Device::Current().loop().Sleep(waitAfter);
        }
    }
    // Reached with or without the export, so a successful Load is matched by one Free. The wait
    // above has to come before it.
    modules.Free(library);
    return result;
}

} // namespace

int32_t TakeSelectionFromProgramInFront() {
    std::optional<int32_t> result = CallBridge("GetSelText", 0);
    // A result of 0x0134 gives 0x34, and one of 0x0100 gives 0.
    return result ? (*result & 0xFF) : 0;
}

bool PasteIntoProgramInFront() {
    // Only whether the export was called counts; the value it returned is dropped.
    return CallBridge("SendText", kAfterPasteWait).has_value();
}

std::optional<platform::Text> ClipboardText() {
    platform::Clipboard& clipboard = platform::Device::Current().clipboard();
    if (!clipboard.Open()) {
        return std::nullopt;
    }
    std::optional<platform::Text> text = clipboard.GetData(platform::clipboard_format::UnicodeText);
    // An opened clipboard is closed again even when it held no text.
    clipboard.Close();
    return text;
}

platform::Text FromClipboardText(platform::TextView text) {
    platform::Text result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\t') {
            result.push_back(kTabMark);
        } else if (c == u'\r') {
            result.push_back(kLineBreakMark);
            // The line feed of a pair is skipped, so "a\r\n\tb", five characters, becomes four: a,
            // U+00B6, U+00AC, b.
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else {
            result.push_back(c);
        }
    }
    return result;
}

platform::Text ToClipboardText(platform::TextView text) {
    platform::Text result(text);
    for (char16_t& c : result) {
        if (c == kLineBreakMark) {
            c = u'\r';
        } else if (c == kTabMark) {
            c = u'\t';
        }
    }
    return result;
}

bool PutOnClipboard(platform::TextView text) {
    platform::Clipboard& clipboard = platform::Device::Current().clipboard();
    if (!clipboard.Open()) {
        return false;
    }
    clipboard.Empty();
    clipboard.SetData(platform::clipboard_format::UnicodeText, text);
    clipboard.Close();
    return true;
}

} // namespace tarn
