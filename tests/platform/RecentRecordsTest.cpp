/*
 * Checks a bounded list that drops its oldest entries, first alone and then as the store behind
 * the device's sound, message box and program start records.
 */
#include "platform/RecentRecords.h"

#include "platform/Device.h"
#include "platform/MessageBoxes.h"
#include "platform/Shell.h"
#include "platform/Sounds.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(RecentRecordsTest, KeepsTheNewestEntriesUpToItsCapacity) {
    RecentRecords<int> records(3);
    for (int i = 1; i <= 5; ++i) {
        records.push_back(i);
    }
    ASSERT_EQ(records.size(), 3u);
    // Five pushes into three places drop 1 and 2, so index 0 is the oldest entry kept, 3.
    EXPECT_EQ(records[0], 3);
    EXPECT_EQ(records.back(), 5);
    EXPECT_EQ(records.dropped(), 2u);
    records.clear();
    EXPECT_TRUE(records.empty());
}

// A long session (a tap plays a sound, a box may be shown, programs start)
// keeps only the recent window of each of the device's records.
TEST(RecentRecordsTest, TheDeviceRecordsStayBoundedInALongSession) {
    Device device;
    // Answers each box with Ok at once, so the loop needs no user.
    device.boxes().SetPresenter([](const MessageBoxRecord&) { return box_answer::Ok; });
    const size_t capacity = RecentRecords<int>::kDefaultCapacity;
    for (size_t i = 0; i < capacity + 5; ++i) {
        Text number = FromUtf8(std::to_string(i));
        // The sound and program files do not exist; the attempts are recorded all the same.
        device.sounds().PlaySound(u"\\missing" + number + u".wav", sound_flag::FileName);
        device.boxes().Show(kNoWindow, number, u"caption", 0);
        device.shell().Execute(u"\\missing" + number + u".exe", u"", 0);
    }
    EXPECT_EQ(device.sounds().Played().size(), capacity);
    EXPECT_EQ(device.sounds().Played().back().path,
              u"\\missing" + FromUtf8(std::to_string(capacity + 4)) + u".wav");
    EXPECT_EQ(device.boxes().Shown().size(), capacity);
    // Entries 0 to 4 were pushed out by the five extra rounds.
    EXPECT_EQ(device.boxes().Shown()[0].text, u"5");
    EXPECT_EQ(device.shell().Executions().size(), capacity);
}

} // namespace
} // namespace platform
