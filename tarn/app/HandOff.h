// The hand-off of the full-screen keyboard's text to the program that was in
// front. The text bridge "TarnEngine.dll" is bound at run time only: it is
// loaded by file name around each call, the export looked up by name and
// called without arguments, and the library unloaded again. Text crosses
// between the programs only through the clipboard, as Unicode text.
#pragma once

#include "platform/Text.h"

#include <cstdint>
#include <optional>

namespace tarn {

constexpr platform::TextView kBridgeLibrary = u"TarnEngine.dll";

// Asks the bridge to copy the selection of the program in front to the
// clipboard: the low byte of GetSelText's result, 0 when the library or
// its export is missing.
int32_t TakeSelectionFromProgramInFront();

// Asks the bridge to paste the clipboard into the program in front; false
// when the library or its export is missing.
bool PasteIntoProgramInFront();

// The clipboard's Unicode text, when it can be opened and holds some.
std::optional<platform::Text> ClipboardText();

// The clipboard's text rule, one function each way. Coming in, text becomes
// what the editor keeps: tabs become U+00AC, then "\r\n" pairs and then
// lone "\r" become U+00B6; lone line feeds stay. Going out, U+00B6 becomes
// a carriage return and U+00AC a tab, so a line break arrives as a single
// carriage return; the length does not change.
platform::Text FromClipboardText(platform::TextView text);
platform::Text ToClipboardText(platform::TextView text);

// Empties the clipboard and puts the text on it; false, with nothing
// changed, when the clipboard cannot be opened.
bool PutOnClipboard(platform::TextView text);

} // namespace tarn
