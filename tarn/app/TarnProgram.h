// The full-screen keyboard program: sets the display scale and the program
// folder, and runs the KeyboardDialog modally until it ends. It takes no
// command-line arguments.
#pragma once

namespace tarn {

int RunTarn();

} // namespace tarn
