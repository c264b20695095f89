/*
 * Keeps one program-wide folder text, from which other code builds its file paths, and picks the
 * picture resolution from the current screen's height.
 */
#include "tarn/ProgramFolder.h"

#include "platform/Device.h"
#include "platform/Screen.h"

namespace tarn {

using platform::Text;
using platform::TextView;

namespace {

Text& Folder() {
    static Text folder;
    return folder;
}

} // namespace

const Text& ProgramFolder() {
    return Folder();
}

void SetProgramFolder(TextView folder) {
    Folder() = Text(folder);
}

Text FolderOfProgram(TextView programPath) {
    const size_t last = programPath.find_last_of(u"\\/");
    if (last == TextView::npos) {
        return {};
    }
    // The separator stays on the end because callers such as SkinSet::Load append names directly.
    return Text(programPath.substr(0, last + 1));
}

bool ScreenIsHighResolution() {
    // Without a device the ordinary pictures are chosen.
    platform::Device* device = platform::Device::CurrentOrNull();
    if (device == nullptr) {
        return false;
    }
    const int32_t height = device->screen().Height();
    return height == 480 || height == 640;
}

} // namespace tarn
