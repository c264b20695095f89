// The taps of quillet-desktop-tap, whatever pointer plays them: each
// argument is "X,Y" (a tap), "X,Y@MS" (the pen held MS milliseconds) or
// "X,Y-X2,Y2" (a drag), in the keys' own pixels, or "suggestion:N" (a tap
// on the N-th cell, from 1 at the left, of the suggestions' strip above
// the keys).
#pragma once

#include <functional>

namespace desktop {

struct TapPointer {
    // Moves the pointer to the middle of panel pixel (x, y).
    std::function<void(int x, int y)> move;
    // Presses or releases the left button.
    std::function<void(bool down)> button;
    // The keys' width and the height of the strip above them (0 for
    // none), in the keys' pixels: `move` takes the strip's points with y
    // from -stripHeight to -1.
    int width = 240;
    int stripHeight = 0;
};

void PauseMilliseconds(long milliseconds);

// Plays argv[first..argc) on `pointer`; the exit code (2 for a bad point).
int PlayTaps(int argc, char** argv, int first, const TapPointer& pointer);

} // namespace desktop
