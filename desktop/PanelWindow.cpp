/*
 * Shows a device bitmap scaled in an X window and turns mouse events there into pen input in panel
 * pixels. Open places and creates the window; Present then compares each new picture with
 * picture_, the copy last shown, and draws what changed, and Handle redraws exposed parts from
 * that same copy. Draw and ToPanel share the content rectangle and the two scale factors, so a
 * press lands on the panel pixel seen under the pointer. A dock reserves a strip of the screen
 * through the window manager, while a cover fills the screen unmanaged.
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

// Two presses this close in time and place are a double tap, as the
// handheld's own pen driver counts them.
constexpr unsigned long kDoubleTapMilliseconds = 400;
// In panel pixels and for each axis on its own, since the points are compared after ToPanel.
constexpr int32_t kDoubleTapDistance = 4;

// The window manager's atoms a dock names, fetched in one round trip.
enum DockAtom {
    kWindowType,
    kWindowTypeDock,
    kState,
    kStateAbove,
    kStateSticky,
    kStateSkipTaskbar,
    kStateSkipPager,
    kStrutPartial,
    kStrut,
    kDockAtomCount
};
// Must keep the order of DockAtom, whose values index the fetched atoms; a name out of place would
// set the wrong property.
constexpr std::array<const char*, kDockAtomCount> kDockAtomNames = {
    "_NET_WM_WINDOW_TYPE",      "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STATE",
    "_NET_WM_STATE_ABOVE",      "_NET_WM_STATE_STICKY",     "_NET_WM_STATE_SKIP_TASKBAR",
    "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STRUT_PARTIAL",    "_NET_WM_STRUT"};

} // namespace

// A scale of zero or less fits the screen's width. On a 1280 x 1024 screen a 480 x 160 panel gets
// the factor 2.667, so it becomes 1280 x 427, at y 597 for the bottom edge and 0 for the top.
PanelPlacement PlacePanel(int32_t screenWidth, int32_t screenHeight, int32_t panelWidth, int32_t panelHeight,
                          double scale, Edge edge) {
    PanelPlacement placement;
    if (panelWidth <= 0 || panelHeight <= 0) {
        return placement;
    }
    const double factor = scale > 0 ? scale : static_cast<double>(screenWidth) / panelWidth;
    placement.width = std::max<int32_t>(1, static_cast<int32_t>(std::lround(panelWidth * factor)));
    placement.height = std::max<int32_t>(1, static_cast<int32_t>(std::lround(panelHeight * factor)));
    // Only the height is held to the screen, so the two directions can end up scaled differently;
    // the constructor works out a factor for each.
    placement.height = std::min(placement.height, std::max<int32_t>(1, screenHeight));
    // A panel wider than the screen starts at its left edge and runs off the right.
    placement.x = std::max<int32_t>(0, (screenWidth - placement.width) / 2);
    placement.y = edge == Edge::Bottom ? std::max<int32_t>(0, screenHeight - placement.height) : 0;
    return placement;
}

// The smaller of the two ratios is used, so the whole picture fits and keeps its shape. A 480 x
// 640 picture on a 1920 x 1080 screen has the ratios 4 and 1.6875, and becomes 810 x 1080 at x
// 555.
PanelPlacement PlaceCover(int32_t screenWidth, int32_t screenHeight, int32_t width, int32_t height) {
    PanelPlacement placement;
    if (width <= 0 || height <= 0 || screenWidth <= 0 || screenHeight <= 0) {
        return placement;
    }
    const double factor =
        std::min(static_cast<double>(screenWidth) / width, static_cast<double>(screenHeight) / height);
    // The clamp keeps a very thin picture from rounding to nothing and rounding from passing the
    // screen's size.
    placement.width = std::clamp<int32_t>(static_cast<int32_t>(std::lround(width * factor)), 1, screenWidth);
    placement.height =
        std::clamp<int32_t>(static_cast<int32_t>(std::lround(height * factor)), 1, screenHeight);
    placement.x = (screenWidth - placement.width) / 2;
    placement.y = (screenHeight - placement.height) / 2;
    return placement;
}

std::optional<PanelWindow> PanelWindow::Open(XDisplay* display, int32_t panelWidth, int32_t panelHeight,
                                             double scale, Edge edge, Role role, std::string& error) {
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    // Draw writes four-byte pixels with eight bits for each colour, which a shallower or palette
    // visual could not show.
    if (DefaultDepth(display, screen) < 24 || visual->c_class != TrueColor) {
        error = "the X screen has no 24-bit true-colour visual";
        return std::nullopt;
    }
    const int32_t screenWidth = DisplayWidth(display, screen);
    const int32_t screenHeight = DisplayHeight(display, screen);
    PanelPlacement placement;
    PanelPlacement content;
    if (role == Role::Dock) {
        placement = PlacePanel(screenWidth, screenHeight, panelWidth, panelHeight, scale, edge);
        content = {0, 0, placement.width, placement.height};
    } else {
        // The cover's window takes the whole screen and the picture only its centred part. Draw
        // stays inside that part, so the margins show the window's black background.
        placement = {0, 0, screenWidth, screenHeight};
        content = PlaceCover(screenWidth, screenHeight, panelWidth, panelHeight);
    }
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(display, screen);
    // The cover stays out of the window manager's hands: always where it
    // is put, over everything, and never given the focus.
    attributes.override_redirect = role == Role::Cover ? True : False;
    // Motion is asked for only while button 1 is held, so a pointer merely passing over the panel
    // sends no events.
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | Button1MotionMask | StructureNotifyMask;
    const Window window = XCreateWindow(
        display, RootWindow(display, screen), placement.x, placement.y,
        static_cast<unsigned>(placement.width), static_cast<unsigned>(placement.height), 0, CopyFromParent,
        InputOutput, CopyFromParent, CWBackPixel | CWEventMask | CWOverrideRedirect, &attributes);
    if (window == 0) {
        error = "the panel window cannot be made";
        return std::nullopt;
    }
    PanelWindow panel(display, window, panelWidth, panelHeight, placement, content, edge, role);
    // Done before mapping because a window manager reads the window type, state and size hints
    // when it first takes the window over.
    panel.SetProperties();
    XMapRaised(display, window);
    // Some window managers ignore the first position of a dock window.
    XMoveWindow(display, window, placement.x, placement.y);
    XFlush(display);
    // The result is built through the move constructor, which empties the local object so that its
    // destructor leaves the new window alone.
    return panel;
}

PanelWindow::PanelWindow(XDisplay* display, XWindowId window, int32_t panelWidth, int32_t panelHeight,
                         PanelPlacement placement, PanelPlacement content, Edge edge, Role role)
    : display_(display), window_(window), panelWidth_(panelWidth), panelHeight_(panelHeight),
      placement_(placement), content_(content), role_(role), edge_(edge) {
    // Window pixels for each panel pixel. Rounding makes the two differ slightly: 1280 x 427 for a
    // 480 x 160 panel gives 2.667 and 2.669. The panel's size must not be zero.
    scaleX_ = static_cast<double>(content.width) / panelWidth;
    scaleY_ = static_cast<double>(content.height) / panelHeight;
    gc_ = XCreateGC(display_, window_, 0, nullptr);
}

// Takes over the window and graphics context and clears them in the source, so they are freed
// once. Pen and double-tap state is not carried over, so an object should be moved before it
// handles events.
PanelWindow::PanelWindow(PanelWindow&& other) noexcept
    : display_(other.display_), window_(other.window_), gc_(other.gc_), picture_(std::move(other.picture_)),
      panelWidth_(other.panelWidth_), panelHeight_(other.panelHeight_), placement_(other.placement_),
      content_(other.content_), role_(other.role_), scaleX_(other.scaleX_), scaleY_(other.scaleY_),
      edge_(other.edge_), deleteWindow_(other.deleteWindow_), strutPartialAtom_(other.strutPartialAtom_),
      strutAtom_(other.strutAtom_) {
    other.window_ = 0;
    other.gc_ = nullptr;
}

PanelWindow::~PanelWindow() {
    if (gc_ != nullptr) {
        XFreeGC(display_, gc_);
    }
    if (window_ != 0) {
        XDestroyWindow(display_, window_);
        XFlush(display_);
    }
}

void PanelWindow::SetProperties() {
    // Set for both roles and kept, because Handle compares client messages with it to recognise a
    // request to close.
    deleteWindow_ = device::SetWindowIdentity(
        display_, window_, {"Quillet keyboard", "quillet-desktop", "quillet-desktop", false});
    if (role_ == Role::Cover) {
        return; // unmanaged: none of the window manager's properties apply
    }
    std::array<Atom, kDockAtomCount> atoms{};
    device::InternAtoms(display_, kDockAtomNames, atoms.data());
    strutPartialAtom_ = atoms[kStrutPartial];
    strutAtom_ = atoms[kStrut];

    XChangeProperty(display_, window_, atoms[kWindowType], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&atoms[kWindowTypeDock]), 1);
    const Atom states[] = {atoms[kStateAbove], atoms[kStateSticky], atoms[kStateSkipTaskbar],
                           atoms[kStateSkipPager]};
    XChangeProperty(display_, window_, atoms[kState], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), 4);

    // Fixed size: the panel is drawn for exactly this size.
    XSizeHints size{};
    // Equal minimum and maximum sizes are how a window manager is told that a window cannot be
    // resized.
    size.flags = PPosition | PSize | PMinSize | PMaxSize;
    size.x = placement_.x;
    size.y = placement_.y;
    size.width = size.min_width = size.max_width = placement_.width;
    size.height = size.min_height = size.max_height = placement_.height;
    XSetWMNormalHints(display_, window_, &size);

    SetStrut();
}

// Xlib takes 32-bit property data as an array of long even where long has 64 bits, so the element
// type must stay long.
void PanelWindow::SetStrut() {
    // left, right, top, bottom, then start and end of each along its edge.
    long strut[12] = {};
    const long start = placement_.x;
    // The end is inclusive, hence the - 1: a dock 1280 wide at x 0 covers 0 to 1279.
    const long end = placement_.x + placement_.width - 1;
    if (edge_ == Edge::Bottom) {
        strut[3] = placement_.height;
        strut[10] = start;
        strut[11] = end;
    } else {
        strut[2] = placement_.height;
        strut[8] = start;
        strut[9] = end;
    }
    XChangeProperty(display_, window_, strutPartialAtom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 12);
    // The older property holds just the first four numbers, for window managers that do not know
    // the partial one.
    XChangeProperty(display_, window_, strutAtom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(strut), 4);
}

void PanelWindow::MoveTo(Edge edge) {
    if (edge == edge_ || role_ != Role::Dock) {
        return;
    }
    edge_ = edge;
    const int screen = DefaultScreen(display_);
    placement_.y =
        edge == Edge::Bottom ? std::max(0, DisplayHeight(display_, screen) - placement_.height) : 0;
    // SetStrut reads edge_ and placement_, so it comes after both are set. It writes all the
    // numbers anew, which gives the strip at the old edge back.
    SetStrut();
    XMoveWindow(display_, window_, placement_.x, placement_.y);
    XFlush(display_);
}

void PanelWindow::SetShown(bool shown) {
    if (shown) {
        XMapRaised(display_, window_);
    } else {
        XUnmapWindow(display_, window_);
        // The release of a button held now may not reach the hidden window. Left set, the flag
        // would make Handle ignore the next press of button 1.
        penDown_ = false;
    }
    XFlush(display_);
}

// Returns the smallest rectangle, in the coordinates of shown, that holds every differing pixel
// within dirty, or an empty one. The origin is the source point that lies at the top left of
// shown: with origin (0, 240), pixel (5, 3) is compared with source pixel (5, 243).
platform::Rect ChangedPixels(const platform::Bitmap& source, platform::Point origin,
                             const platform::Bitmap& shown, const platform::Rect& dirty) {
    // Clipped to both bitmaps, so the row pointers and comparisons below stay inside them.
    const platform::Rect area =
        dirty.Intersect({0, 0, shown.Width(), shown.Height()})
            .Intersect({-origin.x, -origin.y, source.Width() - origin.x, source.Height() - origin.y});
    if (area.IsEmpty()) {
        return {};
    }
    platform::Rect found{};
    const size_t width = static_cast<size_t>(area.Width()) * 3;
    for (int32_t y = area.top; y < area.bottom; ++y) {
        const uint8_t* now = source.RowFromTop(origin.y + y) + static_cast<size_t>(origin.x + area.left) * 3;
        const uint8_t* before = shown.RowFromTop(y) + static_cast<size_t>(area.left) * 3;
        if (std::memcmp(now, before, width) == 0) {
            continue;
        }
        size_t first = 0;
        // Both scans need no bound, because the row comparison above has already found at least
        // one differing pixel.
        while (std::memcmp(now + first, before + first, 3) == 0) {
            first += 3;
        }
        size_t last = width - 3;
        while (std::memcmp(now + last, before + last, 3) == 0) {
            last -= 3;
        }
        // The right edge is exclusive, hence the + 1. With area.left 10, a first difference at
        // byte 6 and a last one at byte 12 give columns 12 up to 15.
        const platform::Rect row{area.left + static_cast<int32_t>(first / 3), y,
                                 area.left + static_cast<int32_t>(last / 3) + 1, y + 1};
        found = found.Union(row);
    }
    return found;
}

// Only the left and top of area are used, as the size is the panel's own. The changed rectangle is
// in source coordinates, and null means that everything may have changed.
void PanelWindow::Present(const platform::Bitmap& source, const platform::Rect& area,
                          const platform::Rect* changed) {
    // Keep a copy of the panel's part of the source for exposures.
    const bool fresh = picture_.Width() != panelWidth_ || picture_.Height() != panelHeight_;
    // With no earlier picture to compare against, the whole panel is sent whatever changed says.
    if (fresh) {
        picture_ = platform::Bitmap(panelWidth_, panelHeight_);
    }
    platform::Rect dirty{0, 0, panelWidth_, panelHeight_};
    if (changed != nullptr && !fresh) {
        // Parts outside the source stay black, so only what lies in it and
        // differs from the picture shown needs sending.
        dirty = ChangedPixels(source, {area.left, area.top}, picture_,
                              changed->Offset(-area.left, -area.top).Intersect(dirty));
        // Nothing differs, so the copy is already right and no X request is made.
        if (dirty.IsEmpty()) {
            return;
        }
    }
    for (int32_t y = dirty.top; y < dirty.bottom; ++y) {
        const int32_t sourceY = area.top + y;
        uint8_t* to = picture_.RowFromTop(y) + static_cast<size_t>(dirty.left) * 3;
        // A row that the source cannot fill across the whole dirty width is blackened altogether
        // and not copied in part, which keeps the copy below inside the source row.
        if (sourceY < 0 || sourceY >= source.Height() || area.left + dirty.right > source.Width() ||
            area.left < 0) {
            std::memset(to, 0, static_cast<size_t>(dirty.Width()) * 3);
            continue;
        }
        std::memcpy(to, source.RowFromTop(sourceY) + static_cast<size_t>(area.left + dirty.left) * 3,
                    static_cast<size_t>(dirty.Width()) * 3);
    }
    // The window pixels that show the dirty panel pixels.
    const auto x0 = static_cast<int32_t>(std::floor(dirty.left * scaleX_));
    // Rounded outwards so that no window pixel showing a changed one is missed. At a scale of 2.5,
    // panel row 1 spans 2.5 to 5, so window rows 2 to 4 are redrawn.
    const auto y0 = static_cast<int32_t>(std::floor(dirty.top * scaleY_));
    const int32_t x1 = std::min(content_.width, static_cast<int32_t>(std::ceil(dirty.right * scaleX_)));
    const int32_t y1 = std::min(content_.height, static_cast<int32_t>(std::ceil(dirty.bottom * scaleY_)));
    Draw(picture_, {0, 0, panelWidth_, panelHeight_}, x0, y0, x1, y1);
}

// The range is in window pixels counted from the corner of the content, with x1 and y1 exclusive.
// Each of them takes the colour of the panel pixel it falls in, without blending.
void PanelWindow::Draw(const platform::Bitmap& source, const platform::Rect& area, int32_t x0, int32_t y0,
                       int32_t x1, int32_t y1) {
    // An exposure wholly on the cover's margin arrives as an empty range, and one before the first
    // Present may find no picture.
    if (x1 <= x0 || y1 <= y0 || source.IsEmpty()) {
        return;
    }
    const int32_t width = x1 - x0;
    // The source column of each window column is worked out once for all rows. At a scale of 2.5,
    // columns 0 to 5 read panel columns 0, 0, 0, 1, 1, 2.
    std::vector<int32_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x) {
        columns[static_cast<size_t>(x)] =
            std::clamp(area.left + static_cast<int32_t>((x0 + x) / scaleX_), 0, source.Width() - 1);
    }
    // In bands of a few rows, so that no window-sized buffer is ever made:
    // the allocator would keep one of that size for good.
    constexpr int32_t kBandRows = 16;
    // For a width of 1280 this is 81,920 bytes, against over 2 MB for a window 427 rows high.
    std::vector<char> pixels(static_cast<size_t>(width) * kBandRows * 4);
    const int screen = DefaultScreen(display_);
    for (int32_t top = y0; top < y1; top += kBandRows) {
        const int32_t rows = std::min(kBandRows, y1 - top);
        // No clamped row is -1, so the first row of each band is built from the source. Copying
        // the row above would read before the start of the buffer.
        int32_t previousY = -1;
        for (int32_t y = 0; y < rows; ++y) {
            const int32_t sourceY =
                std::clamp(area.top + static_cast<int32_t>((top + y) / scaleY_), 0, source.Height() - 1);
            const uint8_t* row = source.RowFromTop(sourceY);
            char* out = pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
            // Scaled up, most rows repeat the one above.
            if (sourceY == previousY) {
                std::memcpy(out, out - static_cast<size_t>(width) * 4, static_cast<size_t>(width) * 4);
                continue;
            }
            previousY = sourceY;
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* pixel = row + static_cast<size_t>(columns[static_cast<size_t>(x)]) * 3;
                // The device's blue, green, red into the server's 32-bit pixel.
                out[x * 4 + 0] = static_cast<char>(pixel[0]);
                out[x * 4 + 1] = static_cast<char>(pixel[1]);
                out[x * 4 + 2] = static_cast<char>(pixel[2]);
                out[x * 4 + 3] = 0;
            }
        }
        XImage* image =
            XCreateImage(display_, DefaultVisual(display_, screen),
                         static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, 0, pixels.data(),
                         static_cast<unsigned>(width), static_cast<unsigned>(rows), 32, width * 4);
        if (image == nullptr) {
            return;
        }
        // The pixels are copied into the request here, so the buffer can be filled again for the
        // next band. Adding the content's corner turns the range into window coordinates.
        XPutImage(display_, window_, gc_, image, 0, 0, content_.x + x0, content_.y + top,
                  static_cast<unsigned>(width), static_cast<unsigned>(rows));
        image->data = nullptr; // the pixels are ours, not Xlib's
        XDestroyImage(image);
    }
    XFlush(display_);
}

// The inverse of the sampling in Draw. With the content at x 555 and a scale of 1.6875, window x
// 600 gives 45 / 1.6875, panel column 26. A drag that leaves the window and a press on the cover's
// margin are clamped to the nearest panel edge.
platform::Point PanelWindow::ToPanel(int x, int y) const {
    return {std::clamp(static_cast<int32_t>((x - content_.x) / scaleX_), 0, panelWidth_ - 1),
            std::clamp(static_cast<int32_t>((y - content_.y) / scaleY_), 0, panelHeight_ - 1)};
}

// Xlib's events are one C union, read by the member its type names.
// NOLINTBEGIN(cppcoreguidelines-pro-type-union-access)
bool PanelWindow::Handle(const _XEvent& event, std::vector<platform::InputEvent>& input) {
    using Kind = platform::InputEvent::Kind;
    switch (event.type) {
    case Expose:
        // The exposed area is moved from window to content coordinates and cut to the content.
        Draw(picture_, {0, 0, panelWidth_, panelHeight_}, std::max(0, event.xexpose.x - content_.x),
             std::max(0, event.xexpose.y - content_.y),
             std::min(content_.width, event.xexpose.x + event.xexpose.width - content_.x),
             std::min(content_.height, event.xexpose.y + event.xexpose.height - content_.y));
        break;
    case ButtonPress:
        if (event.xbutton.button == Button3 && role_ == Role::Dock) {
            // The other button moves the panel to the other edge.
            MoveTo(edge_ == Edge::Bottom ? Edge::Top : Edge::Bottom);
        } else if (event.xbutton.button == Button1 && !penDown_) {
            const platform::Point point = ToPanel(event.xbutton.x, event.xbutton.y);
            // Both the time and the place must match; the time is the X server's, in milliseconds.
            const bool twice = event.xbutton.time - lastPress_ < kDoubleTapMilliseconds &&
                               std::abs(point.x - lastPressPoint_.x) <= kDoubleTapDistance &&
                               std::abs(point.y - lastPressPoint_.y) <= kDoubleTapDistance;
            input.push_back({twice ? Kind::DoubleTap : Kind::PenDown, point, 0});
            // Zeroed after a double tap so that a third quick press starts afresh: presses at
            // 1000, 1200 and 1300 in one place give PenDown, DoubleTap, PenDown.
            lastPress_ = twice ? 0 : event.xbutton.time;
            lastPressPoint_ = point;
            penDown_ = true;
        }
        break;
    case MotionNotify:
        if (penDown_) {
            input.push_back({Kind::PenMove, ToPanel(event.xmotion.x, event.xmotion.y), 0});
        }
        break;
    case ButtonRelease:
        // Reported only for a press that was reported, so each PenUp has its PenDown or DoubleTap.
        // X keeps sending to this window while the button is held, so a release outside it still
        // arrives.
        if (event.xbutton.button == Button1 && penDown_) {
            input.push_back({Kind::PenUp, ToPanel(event.xbutton.x, event.xbutton.y), 0});
            penDown_ = false;
        }
        break;
    case ClientMessage:
        // Returning true is the request to close; the window itself stays until the destructor
        // runs.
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
