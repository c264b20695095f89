#include "platform/Dialog.h"

#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

namespace platform {

void Dialog::EndDialog(int32_t result) {
    if (ended_) {
        return;
    }
    result_ = result;
    ended_ = true;
    Destroy();
}

LResult Dialog::WindowProcedure(uint32_t message, WParam wParam, LParam lParam) {
    if (message != msg::FinalDestroy) {
        return Window::WindowProcedure(message, wParam, lParam);
    }
    LResult result = Window::WindowProcedure(message, wParam, lParam);
    // A window destroyed by someone else ends the dialog too, with 0.
    ended_ = true;
    Device::Current().shell().DialogGone(this);
    return result;
}

} // namespace platform
