/*
 * Runs the program's entry point against a simulated device whose shell passes each input method
 * request to a handler and records it. The tests check the exit code, the silence on both output
 * streams and the recorded calls.
 */
#include "ambit/Ambit.h"

#include "platform/Device.h"
#include "platform/Shell.h"
#include "quillet/host/ClassRegistration.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(Ambit, MakesQuilletCurrentEveryTimeItRuns) {
    platform::Device device;
    device.MakeCurrent();
    std::optional<platform::Guid> current;
    device.shell().SetSipHandler([&](const platform::Guid& inputMethod) {
        current = inputMethod;
        return true;
    });
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    // An empty and a null command line must behave alike, and the second run must repeat the
    // request although the first succeeded.
    EXPECT_EQ(DeviceProgramMain(u""), 0);
    EXPECT_EQ(DeviceProgramMain(nullptr), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // The optional is empty until the handler runs, so this also proves that the handler was
    // reached.
    EXPECT_EQ(current, quillet::kInputMethodClassId);
    // Asserted before the loop, which would pass without checking anything on an empty list.
    ASSERT_EQ(device.shell().SipCalls().size(), 2u);
    for (const platform::SipCallRecord& call : device.shell().SipCalls()) {
        EXPECT_EQ(call.action, 226u);
        EXPECT_EQ(call.inputMethod, quillet::kInputMethodClassId);
    }
}

TEST(Ambit, EndsWithZeroWhenQuilletIsNotRegistered) {
    platform::Device device;
    device.MakeCurrent();
    // A handler that returns false stands for a refused request; the exit code stays 0 and the
    // failure shows only in the record.
    device.shell().SetSipHandler([](const platform::Guid&) { return false; });
    EXPECT_EQ(DeviceProgramMain(u""), 0);
    ASSERT_EQ(device.shell().SipCalls().size(), 1u);
    EXPECT_FALSE(device.shell().SipCalls()[0].result);
}

} // namespace
