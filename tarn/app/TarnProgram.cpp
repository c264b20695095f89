/*
 * Sets the display scale and the program folder before the KeyboardDialog is constructed, then
 * runs that dialog modally over a rectangle of the whole screen, with the current device supplying
 * the path, the shell and the size.
 */
#include "tarn/app/TarnProgram.h"

#include "platform/Device.h"
#include "platform/Screen.h"
#include "platform/Shell.h"
#include "tarn/ProgramFolder.h"
#include "tarn/app/Display.h"
#include "tarn/app/KeyboardDialog.h"

#include <memory>

namespace tarn {

int RunTarn() {
    platform::Device& device = platform::Device::Current();
    SetDisplayScale();
    SetProgramFolder(FolderOfProgram(device.shell().RunningProgramPath()));
    const platform::Screen& screen = device.screen();
    device.shell().RunModal(std::make_unique<KeyboardDialog>(), KeyboardDialog::kCaption,
                            {0, 0, screen.Width(), screen.Height()});
    // The dialog runs on; the program ends with it.
    return 0;
}

} // namespace tarn
