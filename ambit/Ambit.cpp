/*
 * Passes the shell the address of a local copy of Quillet's class identifier and returns 0 without
 * checking the call.
 */
#include "ambit/Ambit.h"

#include "platform/Device.h"
#include "platform/Shell.h"
#include "quillet/host/ClassRegistration.h"

extern "C" int DeviceProgramMain(const char16_t* /*unused*/) {
    platform::Guid inputMethod = quillet::kInputMethodClassId;
    platform::Device::Current().shell().SipInfo(platform::sip_action::SetCurrentInputMethod, 0, &inputMethod,
                                                0);
    return 0;
}
