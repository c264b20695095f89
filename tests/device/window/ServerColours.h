// Colours read back from an X server of any true-colour depth, for tests
// that look at what a window shows: a pixel becomes 0xRRGGBB again, and
// two colours are the same when each component is within what the
// server's bits for it can tell apart.
#pragma once

#include "platform/Color.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <bit>
#include <cstdint>
#include <cstdlib>

class ServerColours {
  public:
    explicit ServerColours(::Display* display) {
        const Visual* visual = DefaultVisual(display, DefaultScreen(display));
        masks_[0] = static_cast<uint32_t>(visual->red_mask);
        masks_[1] = static_cast<uint32_t>(visual->green_mask);
        masks_[2] = static_cast<uint32_t>(visual->blue_mask);
    }
    // A window's pixel as 0xRRGGBB.
    uint32_t Decode(unsigned long pixel) const {
        uint32_t rgb = 0;
        for (const uint32_t mask : masks_) {
            const uint32_t top = mask >> std::countr_zero(mask);
            const uint32_t value = (static_cast<uint32_t>(pixel) & mask) >> std::countr_zero(mask);
            rgb = rgb << 8 | (value * 255 + top / 2) / top;
        }
        return rgb;
    }
    bool Same(uint32_t shown, uint32_t wanted) const {
        for (int i = 0; i < 3; ++i) {
            const uint32_t top = masks_[i] >> std::countr_zero(masks_[i]);
            // Eight bits tell every value apart; fewer, a step of 255 / top.
            const int tolerance = top >= 255 ? 0 : static_cast<int>(255 / top / 2 + 1);
            const int shift = 16 - 8 * i;
            const int difference =
                static_cast<int>((shown >> shift) & 0xFF) - static_cast<int>((wanted >> shift) & 0xFF);
            if (std::abs(difference) > tolerance) {
                return false;
            }
        }
        return true;
    }
    static uint32_t Rgb24(platform::Color color) {
        return static_cast<uint32_t>(platform::RedOf(color)) << 16 |
               static_cast<uint32_t>(platform::GreenOf(color)) << 8 | platform::BlueOf(color);
    }

  private:
    uint32_t masks_[3]{};
};
