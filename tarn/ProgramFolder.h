// The folder of the running full-screen keyboard program, up to and
// including its last backslash ("\Norvane Keyboard\Plinth\"). The program
// sets it at start from its own path; it is empty until then, as when the
// path cannot be obtained. Skin sets and the preferences are found from it.
#pragma once

#include "platform/Text.h"

namespace tarn {

const platform::Text& ProgramFolder();
void SetProgramFolder(platform::TextView folder);
// The folder of a program path: everything up to and including its last
// backslash (or slash); empty when it has none.
platform::Text FolderOfProgram(platform::TextView programPath);

// True on a screen 480 or 640 pixels high, where "_VGA" pictures and maps
// are used.
bool ScreenIsHighResolution();

} // namespace tarn
