/*
 * Plays wave files from the device's file system and checks what reaches a replaceable backend and
 * what is recorded. A single test goes through playing without a backend, with one that accepts,
 * with one that refuses, and with requests that fail before the backend is asked. The order of the
 * calls matters, because the records are checked by position at the end.
 */
#include "platform/Sounds.h"

#include "platform/Device.h"
#include "platform/FileSystem.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// The explicit length 16 is needed because the literal holds zero bytes, at the first of which it
// would otherwise end. With the 24 zeros the file is 40 bytes long.
const std::string kWave = std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(24, '\0');
constexpr uint32_t kKeyClick = sound_flag::FileName | sound_flag::Async;

TEST(SoundsTest, WaveFilesPlayThroughTheBackendAndEveryCallIsRecorded) {
    Device device;
    ASSERT_TRUE(device.files().CreateDirectory(u"\\Norvane Keyboard\\Sounds"));
    ASSERT_TRUE(device.files().WriteFile(u"\\Norvane Keyboard\\Sounds\\sound 01.wav", kWave));
    ASSERT_TRUE(device.files().WriteFile(u"\\Norvane Keyboard\\Sounds\\text.wav", "not a wave file"));
    Sounds& sounds = device.sounds();

    // Without a backend a sound counts as played silently.
    EXPECT_TRUE(sounds.PlaySound(u"\\norvane keyboard\\sounds\\SOUND 01.WAV", kKeyClick));

    std::vector<std::pair<size_t, bool>> calls;
    // Captured by reference, so the backend's answer can be changed without installing it again.
    bool backendResult = true;
    sounds.SetBackend([&](std::string_view bytes, bool async) {
        calls.emplace_back(bytes.size(), async);
        return backendResult;
    });
    EXPECT_TRUE(sounds.PlaySound(u"\\Norvane Keyboard\\Sounds\\sound 01.wav", kKeyClick));
    EXPECT_TRUE(sounds.PlaySound(u"\\Norvane Keyboard\\Sounds\\sound 01.wav", sound_flag::Sync));
    backendResult = false;
    EXPECT_FALSE(sounds.PlaySound(u"\\Norvane Keyboard\\Sounds\\sound 01.wav", kKeyClick));
    ASSERT_EQ(calls.size(), 3u);
    // The backend gets the whole file, header included, and the async flag from the call.
    EXPECT_EQ(calls[0], std::make_pair(kWave.size(), true));
    EXPECT_EQ(calls[1], std::make_pair(kWave.size(), false));

    struct Case {
        Text path;
        uint32_t flags;
    };
    // The first six fail through their path or content. The last two name a playable file and fail
    // through their flags alone.
    const Case failures[] = {
        {u"\\Norvane Keyboard\\Sounds\\missing.wav", kKeyClick},
        {u"\\Norvane Keyboard\\Sounds\\text.wav", kKeyClick},
        {u"\\Norvane Keyboard\\Sounds", kKeyClick},
        {u"", kKeyClick},
        {u"\\..\\x.wav", kKeyClick},
        {Text(400, u'a'), kKeyClick},
        {u"\\Norvane Keyboard\\Sounds\\sound 01.wav", sound_flag::Memory},
        {u"\\Norvane Keyboard\\Sounds\\sound 01.wav", kKeyClick | sound_flag::Loop},
    };
    for (const Case& c : failures) {
        EXPECT_FALSE(sounds.PlaySound(c.path, c.flags)) << ToUtf8(c.path);
    }
    // Still the three earlier calls: no failing request got as far as the backend.
    EXPECT_EQ(calls.size(), 3u);

    const auto& played = sounds.Played();
    // Four calls before the table and its eight failures make twelve records.
    ASSERT_EQ(played.size(), 4u + std::size(failures));
    EXPECT_EQ(played[0].path, u"\\norvane keyboard\\sounds\\SOUND 01.WAV");
    EXPECT_EQ(played[0].flags, kKeyClick);
    EXPECT_TRUE(played[0].played);
    // Record 3 is the call the backend refused, record 4 the missing file; both count as not
    // played.
    EXPECT_FALSE(played[3].played);
    EXPECT_FALSE(played[4].played);
}

} // namespace
} // namespace platform
