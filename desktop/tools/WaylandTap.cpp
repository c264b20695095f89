/*
 * Plays a tap script on a running keyboard's panel through a virtual pointer. The keyboard is
 * first asked over its control channel where the panel lies and how large its picture is; only
 * then is the Wayland connection made and the pointer created. Two callbacks turn the script's
 * picture pixels into output positions and send them at once, while PlayTaps does the parsing and
 * the timing. The state query uses the same request but needs no Wayland connection.
 */
#include "desktop/tools/WaylandTap.h"

#include "desktop/SettingsSocket.h"
#include "desktop/tools/TapScript.h"
#include "desktop/wayland/WaylandConnection.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <linux/input-event-codes.h>
#include <sstream>
#include <wayland-client.h>

namespace desktop {

namespace {

// The cast keeps the low 32 bits, so the value wraps after about 49.7 days; it serves as an event
// time, not as a date.
uint32_t Milliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1'000'000);
}

struct Place {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};

// Waits (up to 15 s) for the keyboard to show the panel wanted.
bool FindPanel(const char* wanted, Place& place) {
    // Each answer is read straight into `place`, so its fields mean something only when true is
    // returned.
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (const auto answer = SendSettingsRequest("place", kControlChannel)) {
            std::istringstream in(*answer);
            std::string kind;
            // An answer of "hidden" has no numbers, so the extraction fails and the wait goes on.
            // The sizes must be positive because TapOnWayland divides by the picture's.
            if (in >> kind >> place.x >> place.y >> place.width >> place.height >> place.pictureWidth >>
                    place.pictureHeight &&
                kind == wanted && place.width > 0 && place.height > 0 && place.pictureWidth > 0 &&
                place.pictureHeight > 0) {
                return true;
            }
        }
        PauseMilliseconds(50);
    }
    std::fprintf(stderr, "tap: no keyboard %s shown\n", wanted);
    return false;
}

} // namespace

// Asks once, without FindPanel's wait, so it reports the state of this moment, "hidden" included.
int PrintWaylandState() {
    const auto answer = SendSettingsRequest("place", kControlChannel);
    if (!answer || answer->empty()) {
        std::fprintf(stderr, "tap: no keyboard answers\n");
        return 1;
    }
    std::printf("%s\n", answer->c_str());
    return 0;
}

int TapOnWayland(int argc, char** argv, int first, bool cover, unsigned int button) {
    Place place;
    if (!FindPanel(cover ? "cover" : "dock", place)) {
        return 1;
    }
    std::string error;
    const auto connection = WaylandConnection::Connect(WaylandConnection::Needs::Pointer, error);
    if (!connection) {
        std::fprintf(stderr, "tap: %s\n", error.c_str());
        return 3;
    }
    const WaylandOutput& output = *connection->FirstOutput();
    zwlr_virtual_pointer_v1* pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(
        connection->virtualPointers(), connection->seat());
    // An absolute motion is a position within an extent; with the output's logical size as the
    // extent, positions are plain logical pixels, the unit `place` is in.
    const auto extentX = static_cast<uint32_t>(output.LogicalWidth());
    const auto extentY = static_cast<uint32_t>(output.LogicalHeight());
    // The dock's picture is the suggestions' strip above the keys, which
    // are a third as high as wide; points are the keys' own.
    const int stripHeight = cover ? 0 : std::max(0, place.pictureHeight - place.pictureWidth / 3);
    const TapPointer taps{
        [&](int x, int y) {
            // Doubling and adding one aims at a pixel's middle: with the panel at 100, 480 wide
            // and showing 240 pixels, pixel 10 spans 120 to 122 and gives 100 + 21 * 480 / 480 =
            // 121.
            const int atX = place.x + (2 * x + 1) * place.width / (2 * place.pictureWidth);
            const int atY = place.y + (2 * (y + stripHeight) + 1) * place.height / (2 * place.pictureHeight);
            zwlr_virtual_pointer_v1_motion_absolute(pointer, Milliseconds(), static_cast<uint32_t>(atX),
                                                    static_cast<uint32_t>(atY), extentX, extentY);
            zwlr_virtual_pointer_v1_frame(pointer);
            // Requests wait in the client's buffer until flushed; without this the pauses in
            // PlayTaps would not separate the events the compositor sees.
            connection->Flush();
        },
        [&](bool down) {
            zwlr_virtual_pointer_v1_button(pointer, Milliseconds(), button == 3 ? BTN_RIGHT : BTN_LEFT,
                                           down ? WL_POINTER_BUTTON_STATE_PRESSED
                                                : WL_POINTER_BUTTON_STATE_RELEASED);
            zwlr_virtual_pointer_v1_frame(pointer);
            connection->Flush();
        },
        place.pictureWidth, stripHeight};
    const int result = PlayTaps(argc, argv, first, taps);
    // Lets the compositor handle the last button release before the pointer is destroyed; the
    // second roundtrip does the same for the destruction before the connection goes.
    connection->Roundtrip();
    zwlr_virtual_pointer_v1_destroy(pointer);
    connection->Roundtrip();
    return result;
}

} // namespace desktop
