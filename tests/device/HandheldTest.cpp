/*
 * Checks that Handheld::Start reports three different outcomes: no input method named, one named
 * that cannot be started, and one that is ready. The current input method is named by writing its
 * id straight into the device's registry before Start.
 */
#include "device/Handheld.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

using namespace device;

namespace {

HandheldOptions FixturePackage() {
    HandheldOptions options;
    options.package.packageList = QUILLET_FIXTURE_DIR "/fixture.list";
    options.package.buildDir = QUILLET_BUILD_DIR;
    options.package.dataDir = QUILLET_SOURCE_DIR "/data";
    return options;
}

// ASSERT_EQ needs a void function and, on failure, leaves only this helper, not the test that
// called it.
void NameCurrentInputMethod(Handheld& handheld, platform::TextView id) {
    auto& registry = handheld.device().registry();
    platform::RegistryKey key = 0;
    ASSERT_EQ(registry.CreateKey(platform::registry_root::CurrentUser, SipHost::kSipKey, &key),
              platform::RegistryResult::Success);
    const platform::Text text(id);
    // The size is in bytes and includes the terminating null: an id of 38 characters takes 39 * 2
    // = 78.
    registry.SetValue(key, SipHost::kCurrentValue, platform::registry_type::String, text.c_str(),
                      static_cast<uint32_t>((text.size() + 1) * sizeof(char16_t)));
    registry.CloseKey(key);
}

} // namespace

TEST(Handheld, StartTellsAnEmptyPanelFromAFailedInputMethod) {
    {
        Handheld handheld(FixturePackage());
        StartResult start = handheld.Start();
        EXPECT_EQ(start.outcome, StartOutcome::NoInputMethod);
    }
    {
        Handheld handheld(FixturePackage());
        NameCurrentInputMethod(handheld, u"{00000000-0000-0000-0000-000000000001}");
        StartResult start = handheld.Start();
        EXPECT_EQ(start.outcome, StartOutcome::InputMethodFailed);
        EXPECT_EQ(start.message, "the input method {00000000-0000-0000-0000-000000000001} is not registered");
    }
    {
        // Install has to come before Start, since an id that is named but not registered fails as
        // in the block above.
        Handheld handheld(FixturePackage());
        std::string error;
        ASSERT_TRUE(handheld.Install(error)) << error;
        NameCurrentInputMethod(handheld, u"{7E57F1C5-0001-4000-8000-000000000001}");
        StartResult start = handheld.Start();
        EXPECT_EQ(start.outcome, StartOutcome::Ready) << start.message;
        EXPECT_TRUE(start.message.empty());
    }
}
