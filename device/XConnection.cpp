/*
 * Opens a connection to the X server and works out how its default screen stores a pixel.
 * ServerPixelFormat needs the open display, so the connection comes first; both report failure
 * through an empty result and a text in error, which success leaves untouched.
 */
#include "device/XConnection.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

namespace device {

void XConnectionCloser::operator()(::Display* display) const {
    XCloseDisplay(display);
}

XConnection OpenXConnection(std::string& error) {
    XConnection connection(XOpenDisplay(nullptr));
    if (!connection) {
        // XOpenDisplay(nullptr) takes its name from DISPLAY, so this names the display that was
        // tried; unset and empty read alike.
        const char* name = std::getenv("DISPLAY");
        error = name && *name ? std::string("cannot open the X display ") + name : "DISPLAY is not set";
    }
    return connection;
}

std::optional<PixelFormat> ServerPixelFormat(::Display* display, std::string& error) {
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // Depth is not storage size: pixels of depth 24 are often kept in 32 bits. This stays 0 when
    // no format matches the screen's depth, and the check below then refuses the screen.
    int bitsPerPixel = 0;
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth) {
            bitsPerPixel = formats[i].bits_per_pixel;
        }
    }
    XFree(formats);
    if (visual->c_class != TrueColor || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)) {
        error = "the X screen has no true-colour visual of 16, 24 or 32 bits a pixel";
        return std::nullopt;
    }
    const auto order = ImageByteOrder(display) == MSBFirst ? PixelFormat::ByteOrder::MostSignificantFirst
                                                           : PixelFormat::ByteOrder::LeastSignificantFirst;
    return PixelFormat(static_cast<uint32_t>(visual->red_mask), static_cast<uint32_t>(visual->green_mask),
                       static_cast<uint32_t>(visual->blue_mask), bitsPerPixel / 8, order);
}

} // namespace device
