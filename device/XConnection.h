// One connection to the X server, closed when its holder goes, and what
// every window of ours on it needs to know about the server: the default
// screen's pixel format.
#pragma once

#include "device/ScreenScaler.h"

#include <memory>
#include <optional>
#include <string>

// Xlib's types, declared here so that its macros stay out of the files
// that include this header.
struct _XDisplay;

namespace device {

struct XConnectionCloser {
    void operator()(_XDisplay* display) const;
};
using XConnection = std::unique_ptr<_XDisplay, XConnectionCloser>;

// The display DISPLAY names; empty, with `error` saying why, when there is
// none.
XConnection OpenXConnection(std::string& error);

// How the default screen's visual lays out a pixel; nullopt, with `error`
// set, when it is not a true-colour visual of 2, 3 or 4 bytes a pixel (a
// palette screen, which the pictures cannot be drawn on).
std::optional<PixelFormat> ServerPixelFormat(_XDisplay* display, std::string& error);

} // namespace device
