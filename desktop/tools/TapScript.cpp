/*
 * Turns command-line words into timed pointer moves and button presses, handed to the two
 * callbacks of a TapPointer, so the script itself knows nothing of the display system. Arguments
 * are parsed and played one by one: a bad one ends the run with 2, but the taps before it have
 * already been made.
 */
#include "desktop/tools/TapScript.h"

#include <cstdio>
#include <ctime>

namespace desktop {

void PauseMilliseconds(long milliseconds) {
    // Split because tv_nsec must stay below one second: 1500 ms becomes 1 s and 500,000,000 ns.
    struct timespec pause {
        milliseconds / 1000, (milliseconds % 1000) * 1'000'000
    };
    nanosleep(&pause, nullptr);
}

int PlayTaps(int argc, char** argv, int first, const TapPointer& pointer) {
    for (int i = first; i < argc; ++i) {
        int x = 0;
        int y = 0;
        int x2 = 0;
        int y2 = 0;
        // Stays at 30 for a plain "X,Y", where the third conversion below finds nothing to store.
        long hold = 30;
        const char* text = argv[i];
        int cell = 0;
        const bool suggestion = std::sscanf(text, "suggestion:%d", &cell) == 1;
        if (suggestion) {
            if (pointer.stripHeight <= 0 || cell < 1 || cell > 3) {
                std::fprintf(stderr, "tap: no suggestion %s\n", text);
                return 2;
            }
            // The middle of the cell, one of three across the keys' width.
            x = (2 * cell - 1) * pointer.width / 6;
            // Strip rows count up from -1 just above the keys: a strip of 40 gives -20, and one of
            // 1 still gives -1, not the keys' row 0.
            y = -(pointer.stripHeight + 1) / 2;
        }
        // Tried before the tap pattern, which would also accept the first two numbers of
        // "10,20-30,40" and play a tap.
        const bool drag = !suggestion && std::sscanf(text, "%d,%d-%d,%d", &x, &y, &x2, &y2) == 4;
        if (!drag && !suggestion && std::sscanf(text, "%d,%d@%ld", &x, &y, &hold) < 2) {
            std::fprintf(stderr, "tap: bad point '%s'\n", text);
            return 2;
        }
        pointer.move(x, y);
        PauseMilliseconds(20);
        pointer.button(true);
        if (drag) {
            // Multiplying before dividing makes step 8 land exactly on the end point: from 10 to
            // 30 the steps go 12, 15, 17 and so on to 30.
            for (int step = 1; step <= 8; ++step) {
                PauseMilliseconds(15);
                pointer.move(x + (x2 - x) * step / 8, y + (y2 - y) * step / 8);
            }
        } else {
            PauseMilliseconds(hold);
        }
        pointer.button(false);
        // Time for the keyboard to type before the next tap.
        PauseMilliseconds(80);
    }
    return 0;
}

} // namespace desktop
