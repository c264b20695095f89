/*
 * Works out where the panel goes on the screen, makes an X window there, describes it to the
 * window manager and turns its X events into pen input. The placement functions are plain
 * arithmetic; Open feeds their result to the window and to picture_, which scales the drawing and
 * maps pointer positions back. Later moves update the stored placement first, because the strut
 * and the size hints are computed from it. Xlib buffers requests, so operations that change the
 * window end with a flush.
 */
#include "desktop/PanelWindow.h"

#include "device/XWindowIdentity.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace desktop {

namespace {

// The window manager's atoms a dock names, fetched in one round trip.
enum DockAtom {
    // These values index both kDockAtomNames and the fetched atoms, so the two lists must keep the
    // same order.
    kWindowType,
    kWindowTypeDock,
    kState,
    kStateAbove,
    kStateSticky,
    kStateSkipTaskbar,
    kStateSkipPager,
    kStrutPartial,
    kStrut,
    // Stays last, since it is the size of both arrays; a name missing from the list below would
    // compile and leave a null pointer.
    kDockAtomCount
};
constexpr std::array<const char*, kDockAtomCount> kDockAtomNames = {
    "_NET_WM_WINDOW_TYPE",      "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",      "_NET_WM_STATE_STICKY",     "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STRUT_PARTIAL",    "_NET_WM_STRUT"};

} // namespace

// A positive scale wins outright. Otherwise the smaller of two ratios is taken, so that neither
// limit is passed: an 800 by 240 panel on a 1920 by 1080 monitor could grow 2.4 times by width but
// only 1.5 times by height (360 / 240), and gets 1.5.
double PanelFactor(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight, double scale) {
    if (scale > 0) {
        return scale;
    }
    if (panelWidth <= 0 || panelHeight <= 0) {
        return 1;
    }
    // A third of the monitor's height, to the pixel below.
    const int32_t thirdHeight = monitor.height / 3;
    const auto tallest = static_cast<double>(thirdHeight);
    return std::min(static_cast<double>(monitor.width) / panelWidth, tallest / panelHeight);
}

// An empty panel gives an all-zero placement. With the factor 1.5, an 800 by 240 panel on a 1920
// by 1080 monitor at 0, 0 becomes 1200 by 360, at x 360 and, on the bottom edge, y 720.
PanelPlacement PlacePanel(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight,
                          double scale, Edge edge) {
    PanelPlacement placement;
    if (panelWidth <= 0 || panelHeight <= 0) {
        return placement;
    }
    const double factor = PanelFactor(monitor, panelWidth, panelHeight, scale);
    // At least one pixel each way, because X refuses a window of zero width or height.
    placement.width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(panelWidth * factor)));
    placement.height = std::max<int32_t>(1, static_cast<int32_t>(std::lround(panelHeight * factor)));
    // Matters for a given scale, which PanelFactor does not limit to the monitor.
    placement.height = std::min(placement.height, std::max<int32_t>(1, monitor.height));
    // A panel wider than the monitor starts at the monitor's left edge rather than at a negative
    // offset from it.
    placement.x = monitor.x + std::max<int32_t>(0, (monitor.width - placement.width) / 2);
    placement.y =
        monitor.y + (edge == Edge::Bottom ? std::max<int32_t>(0, monitor.height - placement.height) : 0);
    return placement;
}

// The smaller ratio makes the whole picture fit: 240 by 320 on a 1920 by 1080 screen is scaled by
// 3.375 to 810 by 1080 and put at x 555, y 0. Any size that is not positive gives an all-zero
// placement.
PanelPlacement PlaceCover(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    PanelPlacement placement;
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return placement;
    }
    const double factor =
        std::min(static_cast<double>(screenWidth) / width, static_cast<double>(screenHeight) / height);
    placement.width = std::clamp<int32_t>(static_cast<int32_t>(std::lround(width * factor)), 1, screenWidth);
    placement.height =
        std::clamp<int32_t>(static_cast<int32_t>(std::lround(height * factor)), 1, screenHeight);
    placement.x = (screenWidth - placement.width) / 2;
    placement.y = (screenHeight - placement.height) / 2;
    return placement;
}

std::unique_ptr<PanelWindow> PanelWindow::Open(XDisplay* display, const device::PixelFormat& format,
                                               int32_t panelWidth, int32_t panelHeight, double scale,
                                               Edge edge, Role role, const PanelPlacement& monitor,
                                               std::string& error) {
    const int screen = DefaultScreen(display);
    const int32_t screenWidth = DisplayWidth(display, screen);
    const int32_t screenHeight = DisplayHeight(display, screen);
    PanelPlacement placement;
    // The part of the window that shows the picture, in window coordinates: all of a dock, but
    // only the centred area of a cover, with the black background around it.
    PanelPlacement content;
    if (role == Role::Dock) {
        placement = PlacePanel(monitor, panelWidth, panelHeight, scale, edge);
        content = {0, 0, placement.width, placement.height};
    } else {
        placement = {0, 0, screenWidth, screenHeight};
        content = PlaceCover(screenWidth, screenHeight, panelWidth, panelHeight);
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // The cover stays out of the window manager's hands: always where it
    // is put, over everything, and never given the focus.
    attributes.override_redirect = role == Role::Cover ? True : False;
    // Button1MotionMask reports movement only while the first button is held, so plain hovering
    // sends no events.
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask;
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), placement.x, placement.y,
        static_cast<unsigned>(placement.width), static_cast<unsigned>(placement.height), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    if (window == 0) {
        error = "the panel window cannot be made";
        return nullptr;
    }
    std::unique_ptr<PanelWindow> panel(
        new PanelWindow(display, window, format, panelWidth, panelHeight, placement, content, edge, role));
    // AreaAt and Replace read these two later; the constructor does not take them.
    panel->monitor_ = monitor;
    panel->scale_ = scale;
    // Must come before mapping: a window manager reads the type and the initial states when it
    // first sees the window mapped, and a later change of state has to be requested by message
    // instead.
    panel->SetProperties();
    XMapRaised(display, window);
    // Some window managers ignore the first position of a dock window.
    XMoveWindow(display, window, placement.x, placement.y);
    XFlush(display);
    return panel;
}

// Takes over the window, which the destructor destroys. The display is only borrowed and must
// outlive this object.
PanelWindow::PanelWindow(XDisplay* display, XWindowId window, const device::PixelFormat& format,
                         int32_t panelWidth, int32_t panelHeight, PanelPlacement placement,
                         PanelPlacement content, Edge edge, Role role)
    : display_(display), window_(window), picture_(display, window, format), placement_(placement),
      role_(role), edge_(edge) {
    picture_.Place(panelWidth, panelHeight,
                   {content.x, content.y, content.x + content.width, content.y + content.height});
}

PanelWindow::~PanelWindow() {
    XDestroyWindow(display_, window_);
    XFlush(display_);
}

void PanelWindow::SetProperties() {
    // Done for both roles, ahead of the return below, since Handle compares close messages with
    // this atom.
    deleteWindow_ = device::SetWindowIdentity(
        display_, window_, {"Quillet keyboard", "quillet-desktop", "quillet-desktop", false});
    if (role_ == Role::Cover) {
        return; // unmanaged: none of the window manager's properties apply
    }
    std::array<Atom, kDockAtomCount> atoms{};
    device::InternAtoms(display_, kDockAtomNames, atoms.data());
    // Kept because SetStrut runs again whenever the dock moves or is resized.
    strutPartialAtom_ = atoms[kStrutPartial];
    strutAtom_ = atoms[kStrut];

    // Xlib takes properties of format 32 as an array of long, even where long has 64 bits. Atom is
    // an unsigned long, so atoms can be passed as they are.
    XChangeProperty(display_, window_, atoms[kWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[kWindowTypeDock]), 1);
    const Atom states[] = {atoms[kStateAbove], atoms[kStateSticky], atoms[kStateSkipTaskbar],
                           atoms[kStateSkipPager]};
    XChangeProperty(display_, window_, atoms[kState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 4);

    SetSizeHints();
    SetStrut();
}

void PanelWindow::SetSizeHints() {
    // Fixed size: the panel is drawn for exactly this size.
    XSizeHints size{};
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = placement_.x;
    size.y = placement_.y;
    // Equal minimum and maximum sizes tell the window manager that the window cannot be resized.
    size.width = size.min_width = size.max_width = placement_.width;
    size.height = size.min_height = size.max_height = placement_.height;
    XSetWMNormalHints(display_, window_, &size);
}

// Reads edge_ and placement_, so both must be up to date before the call. On a screen 1080 high, a
// bottom panel at y 720 reserves 360; if a second monitor below makes the screen 2160 high, the
// same panel reserves 1440.
void PanelWindow::SetStrut() {
    // left, right, top, bottom, then start and end of each along its edge;
    // each counts from its edge of the whole screen, which a monitor above
    // another does not reach.
    long strut[12] = {};
    const long start = placement_.x;
    // The end is inclusive: a panel 1200 wide at x 360 spans 360 to 1559.
    const long end = placement_.x + placement_.width - 1;
    if (edge_ == Edge::Bottom) {
        strut[3] = DisplayHeight(display_, DefaultScreen(display_)) - placement_.y;
        strut[10] = start;
        strut[11] = end;
    } else {
        strut[2] = placement_.y + placement_.height;
        strut[8] = start;
        strut[9] = end;
    }
    // All twelve values are replaced, zeros included, so moving to the other edge also clears the
    // space reserved at the old one.
    XChangeProperty(display_, window_, strutPartialAtom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    // The older property has just the first four values, for window managers that do not know the
    // partial one.
    XChangeProperty(display_, window_, strutAtom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
}

void PanelWindow::MoveTo(Edge edge) {
    if (edge == edge_ || role_ != Role::Dock) {
        return;
    }
    edge_ = edge;
    // Only the vertical position depends on the edge; x and the size stay, so the picture needs no
    // new placement.
    placement_.y = AreaAt(edge).top;
    SetStrut();
    XMoveWindow(display_, window_, placement_.x, placement_.y);
    XFlush(display_);
}

// Keeps the scale and the edge the dock already has. The picture is fitted to the same size the
// window is about to get, so drawing and pointer mapping agree with it.
void PanelWindow::Replace(const PanelPlacement& monitor, int32_t panelWidth, int32_t panelHeight) {
    if (role_ != Role::Dock) {
        return;
    }
    monitor_ = monitor;
    placement_ = PlacePanel(monitor, panelWidth, panelHeight, scale_, edge_);
    picture_.Place(panelWidth, panelHeight, {0, 0, placement_.width, placement_.height});
    // Sent before the resize, as the old hints still fix the window at its former size.
    SetSizeHints();
    SetStrut();
    XMoveResizeWindow(display_, window_, placement_.x, placement_.y, static_cast<unsigned>(placement_.width),
                      static_cast<unsigned>(placement_.height));
    XFlush(display_);
}

// Uses PlacePanel's vertical rule with the stored monitor, so it can also answer for the edge the
// dock is not at. A panel 360 high on a monitor 1080 high at y 0 gives a top of 720 or 0.
platform::Rect PanelWindow::AreaAt(Edge edge) const {
    const int32_t y =
        monitor_.y + (edge == Edge::Bottom ? std::max(0, monitor_.height - placement_.height) : 0);
    return {placement_.x, y, placement_.x + placement_.width, y + placement_.height};
}

void PanelWindow::SetShown(bool shown) {
    if (shown) {
        XMapRaised(display_, window_);
    } else {
        XUnmapWindow(display_, window_);
        // The button's release may not arrive once the window is unmapped. With the flag left set,
        // Handle would ignore the next press. No PenUp is reported for the stroke cut off here.
        penDown_ = false;
    }
    XFlush(display_);
}

void PanelWindow::Present(const platform::Bitmap& source, platform::Point origin,
                          const platform::Rect& changed) {
    // Moves the changed area from source pixels to picture pixels: with the origin at y 200, a
    // change at y 210 lies at 10.
    picture_.Update(source, origin, changed.Offset(-origin.x, -origin.y));
    XFlush(display_);
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
bool PanelWindow::Handle(const _XEvent& event, std::vector<platform::InputEvent>& input) {
    using Kind = platform::InputEvent::Kind;
    switch (event.type) {
    case Expose:
        picture_.Redraw({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                         event.xexpose.y + event.xexpose.height});
        XFlush(display_);
        break;
    case ButtonPress:
        // The menu request is only noted here and is collected through TakeMenuRequest; a cover
        // ignores this button.
        if (event.xbutton.button == Button3 && role_ == Role::Dock) {
            menuRequested_ = true;
        } else if (event.xbutton.button == Button1 && !penDown_) {
            // The handheld window's rule, in window pixels.
            const int32_t count =
                clicks_.Press(static_cast<uint32_t>(event.xbutton.time), event.xbutton.x, event.xbutton.y);
            // A double tap takes the place of the second PenDown, and its PenUp still follows on
            // release.
            input.push_back({count == 2 ? Kind::DoubleTap : Kind::PenDown,
                             picture_.ToPicture(event.xbutton.x, event.xbutton.y), 0});
            penDown_ = true;
        }
        break;
    case MotionNotify:
        // Movement counts only after an accepted press, so each PenMove belongs to a stroke that
        // was begun.
        if (penDown_) {
            input.push_back({Kind::PenMove, picture_.ToPicture(event.xmotion.x, event.xmotion.y), 0});
        }
        break;
    case ButtonRelease:
        if (event.xbutton.button == Button1 && penDown_) {
            input.push_back({Kind::PenUp, picture_.ToPicture(event.xbutton.x, event.xbutton.y), 0});
            penDown_ = false;
        }
        break;
    case ClientMessage:
        // Closing is only reported; the window stays until its owner destroys this object.
        if (static_cast<unsigned long>(event.xclient.data.l[0]) == deleteWindow_) {
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}
// NOLINTEND(cppcoreguidelines-pro-type-union-access)

} // namespace desktop
