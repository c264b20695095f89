/*
 * Dirties the state shared through State(), ModulePreferences() and the layouts' Table()
 * accessors, calls the matching reset function and compares the result with defaults. Each value
 * is set away from its default first, so a reset that skipped it would show.
 */
#include "quillet/host/ModuleState.h"

#include "platform/WindowManager.h"
#include "quillet/keyboard/LayoutTables.h"
#include "skin/ModuleValues.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

TEST(ModuleState, ResetPutsEveryValueBack) {
    ModuleState& state = State();
    ModulePreferences().SkinName = u"graphite";
    state.Panels.Mode = 4;
    SetPressedKey(12);
    state.LockCount = 3;
    state.DpiRead = true;
    state.LogicalDpiX = 192;
    state.LogicalDpiY = 192;
    state.SubclassedWindow = 7;
    state.KeptProcedure = &platform::DefaultWindowProc;
    state.QuilletWindow = 8;
    SetInstallFolder(u"\\Q");
    ResetModuleState();
    // Built after the reset from the member initialisers, so the expected panel mode follows the
    // type's own default.
    const ModuleState fresh;
    EXPECT_EQ(ModulePreferences(), skin::Preferences{});
    EXPECT_EQ(state.Panels.Mode, fresh.Panels.Mode);
    EXPECT_EQ(PressedKey(), kNoKey);
    EXPECT_EQ(state.LockCount, 0);
    EXPECT_FALSE(state.DpiRead);
    EXPECT_EQ(state.LogicalDpiX, 0);
    EXPECT_EQ(state.LogicalDpiY, 0);
    EXPECT_EQ(state.SubclassedWindow, platform::kNoWindow);
    EXPECT_EQ(state.KeptProcedure, nullptr);
    EXPECT_EQ(state.QuilletWindow, platform::kNoWindow);
    EXPECT_EQ(InstallFolder(), skin::ModuleValues{}.InstallFolder);
}

TEST(LayoutTables, ResetGivesTheDesignedTablesUndoubled) {
    // Copied by value, so the expected record depends neither on the returned table's lifetime nor
    // on the changes made below.
    const KeyRecord designed = alphabet_layout::DesignTable().keys()[5];
    alphabet_layout::Table().DoubleOnce();
    numpad_layout::Table().DoubleOnce();
    // Doubling concerns coordinates, so the flags are spoiled separately to show that whole
    // records are restored.
    alphabet_layout::Table().keys()[5].flags = 0x7F;
    ResetLayoutTables();
    EXPECT_FALSE(alphabet_layout::Table().scaled());
    EXPECT_FALSE(numpad_layout::Table().scaled());
    const KeyRecord& key = alphabet_layout::Table().keys()[5];
    EXPECT_EQ(key.right, designed.right);
    EXPECT_EQ(key.bottom, designed.bottom);
    EXPECT_EQ(key.flags, designed.flags);
}

} // namespace
} // namespace quillet
