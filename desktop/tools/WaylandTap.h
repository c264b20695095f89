// quillet-desktop-tap on Wayland: asks the running keyboard, through its
// control socket, where its panel (or cover) is on the output and the size
// of the picture shown there, then plays the taps, in that picture's
// pixels, with a virtual pointer.
#pragma once

namespace desktop {

// Taps with `button` as X11 numbers them (1 the left, 3 the other). Exit
// code: 0, 1 without a keyboard panel, 2 for a bad point, 3 without a
// compositor that offers virtual pointers.
int TapOnWayland(int argc, char** argv, int first, bool cover, unsigned int button);
// Prints what the running keyboard shows ("dock X Y W H PW PH", "cover X Y
// W H PW PH" or "hidden": the place in the output's logical pixels, the
// picture's size in its own); exit code 1 when no keyboard answers.
int PrintWaylandState();

} // namespace desktop
