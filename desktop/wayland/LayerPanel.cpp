/*
 * Shows a region of a bitmap on a layer-shell surface, as a docked panel or a full-screen cover,
 * and turns pointer positions back into panel pixels. Creating the surface only asks for a size;
 * the compositor's configure event sets up the buffers, and drawing starts after that. Changes
 * gather in pending_ until a configured surface, a picture and a free buffer are all there, so
 * Present may be called at any time. Three coordinate systems meet here: the source bitmap's, the
 * buffer's and the output's logical pixels, and content_ says where in the buffer the picture
 * lies.
 */
#include "desktop/wayland/LayerPanel.h"

#include "desktop/wayland/WaylandConnection.h"
#include "wlr-layer-shell-unstable-v1-client.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <wayland-client.h>

namespace desktop {

namespace {

constexpr const char* kNamespace = "quillet-desktop";

} // namespace

LayerPanel::LayerPanel(WaylandConnection& connection, int32_t panelWidth, int32_t panelHeight, double scale,
                       Edge edge, Surface role)
    : connection_(connection), panelWidth_(panelWidth), panelHeight_(panelHeight), scale_(scale), edge_(edge),
      role_(role), buffers_(connection.shm()) {
    // This object's address is registered here and again with the surface, so it must not move
    // while those callbacks can come.
    buffers_.SetReleaseListener(BufferReleased, this);
    CreateSurface();
}

LayerPanel::~LayerPanel() {
    DestroySurface();
}

// The cast relies on the user data set in CreateSurface, so the surface must be one that this
// class made, or null.
LayerPanel* LayerPanel::FromSurface(wl_surface* surface) {
    return surface == nullptr ? nullptr : static_cast<LayerPanel*>(wl_surface_get_user_data(surface));
}

void LayerPanel::CreateSurface() {
    // Without an output nothing is created and outputGeneration_ keeps its old value, so
    // FollowOutput can try again once the generation has moved on.
    const WaylandOutput* output = connection_.FirstOutput();
    if (output == nullptr) {
        return;
    }
    surface_ = wl_compositor_create_surface(connection_.compositor());
    wl_surface_set_user_data(surface_, this);
    const uint32_t layer =
        role_ == Surface::Cover ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP;
    layer_ = zwlr_layer_shell_v1_get_layer_surface(connection_.layerShell(), surface_, output->output, layer,
                                                   kNamespace);
    static const zwlr_layer_surface_v1_listener listener{Configure, Close};
    zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
    // The panel must not take the keyboard focus: the text field being typed into would lose it.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_,
                                                     ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // Ends in a commit with no buffer attached, which layer-shell requires before it sends the
    // first configure event.
    Layout();
    closed_ = false;
}

void LayerPanel::DestroySurface() {
    // The layer role goes before the wl_surface it belongs to.
    if (layer_ != nullptr) {
        zwlr_layer_surface_v1_destroy(layer_);
        layer_ = nullptr;
    }
    if (surface_ != nullptr) {
        wl_surface_destroy(surface_);
        surface_ = nullptr;
    }
    // Stops Draw until a new surface has had its own configure event. Clearing penDown_ keeps a
    // press cut off here from blocking the first one on the next surface.
    configured_ = false;
    penDown_ = false;
}

// Asks for the panel's size and place on the first output; the compositor
// answers with a configure event.
void LayerPanel::Layout() {
    const WaylandOutput* output = connection_.FirstOutput();
    // Noted before the early return, so FollowOutput stays quiet until the outputs change again.
    outputGeneration_ = connection_.OutputGeneration();
    if (output == nullptr || layer_ == nullptr) {
        return;
    }
    const uint32_t edge =
        edge_ == Edge::Bottom ? ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM : ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP;
    constexpr uint32_t kSides = ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    // Anchored to all four sides with size 0 by 0, the cover is given the full area by the
    // compositor; zone -1 makes it ignore the space reserved by other surfaces, docks included.
    if (role_ == Surface::Cover) {
        zwlr_layer_surface_v1_set_anchor(layer_, kSides | ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    } else {
        const PanelPlacement place = PlacePanel({0, 0, output->LogicalWidth(), output->LogicalHeight()},
                                                panelWidth_, panelHeight_, scale_, edge_);
        // A width of 0 means "fill" and is allowed only with both sides anchored. A narrower panel
        // names its width and is centred along its one edge.
        if (place.width == output->LogicalWidth()) {
            zwlr_layer_surface_v1_set_anchor(layer_, edge | kSides);
            zwlr_layer_surface_v1_set_size(layer_, 0, static_cast<uint32_t>(place.height));
        } else {
            zwlr_layer_surface_v1_set_anchor(layer_, edge);
            zwlr_layer_surface_v1_set_size(layer_, static_cast<uint32_t>(place.width),
                                           static_cast<uint32_t>(place.height));
        }
        // Reserves the panel's height at the edge, so that the compositor can keep windows clear
        // of it.
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, place.height);
    }
    // The buffer scale changes with the next buffer (see Draw): the one
    // attached now has the old scale's size.
    wl_surface_commit(surface_);
}

void LayerPanel::Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                           uint32_t height) {
    auto* self = static_cast<LayerPanel*>(data);
    // The acknowledgement must come before the commit that answers this configure event, which
    // Draw makes below.
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    const WaylandOutput* output = self->connection_.FirstOutput();
    self->bufferScale_ = output != nullptr ? output->scale : 1;
    self->logicalWidth_ = static_cast<int32_t>(width);
    self->logicalHeight_ = static_cast<int32_t>(height);
    // Buffers are in physical pixels: a logical size of 1280 by 400 at scale 2 needs 2560 by 800.
    if (!self->buffers_.Resize(self->logicalWidth_ * self->bufferScale_,
                               self->logicalHeight_ * self->bufferScale_)) {
        return;
    }
    const int32_t bufferWidth = self->buffers_.Width();
    const int32_t bufferHeight = self->buffers_.Height();
    // A cover fits the picture inside the screen and leaves a border around it; a dock's picture
    // fills the whole buffer.
    self->content_ = self->role_ == Surface::Cover
                         ? PlaceCover(bufferWidth, bufferHeight, self->panelWidth_, self->panelHeight_)
                         : PanelPlacement{0, 0, bufferWidth, bufferHeight};
    self->configured_ = true;
    // The whole picture is due again after a configure event. Before the first Present there is no
    // source, and Draw returns.
    self->pending_ = self->area_;
    self->Draw({});
}

// shown_ stays as it was: the panel is still wanted, and FollowOutput makes a new surface when the
// outputs change.
void LayerPanel::Close(void* data, zwlr_layer_surface_v1*) {
    auto* self = static_cast<LayerPanel*>(data);
    self->DestroySurface();
    self->closed_ = true;
}

// Picks up changes that Draw had to leave in pending_ for want of a free buffer; with none waiting
// there is nothing to commit.
void LayerPanel::BufferReleased(void* data) {
    auto* self = static_cast<LayerPanel*>(data);
    if (!self->pending_.IsEmpty()) {
        self->Draw({});
    }
}

void LayerPanel::FollowOutput() {
    // A hidden panel can ignore output changes, since SetShown creates its surface anew from the
    // output of that time.
    if (connection_.OutputGeneration() == outputGeneration_ || !shown_) {
        return;
    }
    if (closed_ || surface_ == nullptr) {
        CreateSurface();
    } else {
        Layout();
    }
}

// Without a surface Layout returns early, and the stored edge is used when the next one is
// created.
void LayerPanel::MoveTo(Edge edge) {
    edge_ = edge;
    Layout();
}

void LayerPanel::SetShown(bool shown) {
    // Showing twice would create a second surface over the pointers to the first, which could then
    // not be destroyed.
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    if (shown) {
        CreateSurface();
    } else {
        DestroySurface();
    }
}

// Only the bitmap's address is kept, and later configure and release events read through it, so
// the bitmap must stay alive while the panel may draw. `changed` is in the bitmap's own
// coordinates, not relative to `origin`.
void LayerPanel::Present(const platform::Bitmap& source, platform::Point origin,
                         const platform::Rect& changed) {
    const platform::Rect area{origin.x, origin.y, origin.x + panelWidth_, origin.y + panelHeight_};
    // Another picture, or the same one elsewhere: drawn whole.
    const bool same = source_ == &source && area_.left == area.left && area_.top == area.top;
    source_ = &source;
    area_ = area;
    Draw(same ? changed : area);
}

platform::Rect LayerPanel::ToBuffer(const platform::Rect& source) const {
    const platform::Rect inPanel =
        source.Offset(-area_.left, -area_.top).Intersect({0, 0, panelWidth_, panelHeight_});
    if (inPanel.IsEmpty()) {
        return {};
    }
    // Rounded outwards so that no partly touched buffer pixel is missed: 240 panel columns shown
    // over 360 have a factor of 1.5, and source columns 1 to 2 become buffer columns 1 to 3.
    const double sx = static_cast<double>(content_.width) / panelWidth_;
    const double sy = static_cast<double>(content_.height) / panelHeight_;
    return {content_.x + static_cast<int32_t>(std::floor(inPanel.left * sx)),
            content_.y + static_cast<int32_t>(std::floor(inPanel.top * sy)),
            content_.x + static_cast<int32_t>(std::ceil(inPanel.right * sx)),
            content_.y + static_cast<int32_t>(std::ceil(inPanel.bottom * sy))};
}

void LayerPanel::Draw(const platform::Rect& changedSource) {
    // Added before the checks, so a change that cannot be drawn now is kept for the next call.
    pending_ = pending_.Union(changedSource);
    if (!configured_ || !shown_ || source_ == nullptr || pending_.IsEmpty()) {
        return;
    }
    ShmBuffers::Buffer* buffer = buffers_.Free();
    if (buffer == nullptr) {
        return; // drawn when the compositor gives one back
    }
    const platform::Rect whole{0, 0, buffers_.Width(), buffers_.Height()};
    // A cover's first frame also paints the black around the picture.
    const platform::Rect changed =
        buffer->stale.Width() == whole.Width() && buffer->stale.Height() == whole.Height()
            ? whole
            : ToBuffer(pending_);
    // This buffer may have missed frames that went to another one, so its stale area is repainted
    // together with the new change.
    const platform::Rect drawn = changed.Union(buffer->stale).Intersect(whole);
    pending_ = {};
    const int32_t width = drawn.Width();
    // The horizontal mapping is the same for every row, so it is worked out once; -1 marks the
    // border. With content_.x 100, content width 480 and panel width 240, buffer column 110 is 10
    // into the picture and shows panel column 10 * 240 / 480 = 5.
    std::vector<int32_t> columns(static_cast<size_t>(std::max(width, 0)));
    for (int32_t x = 0; x < width; ++x) {
        const int32_t inContent = drawn.left + x - content_.x;
        columns[static_cast<size_t>(x)] =
            inContent < 0 || inContent >= content_.width
                ? -1
                : std::clamp(area_.left + static_cast<int32_t>(static_cast<int64_t>(inContent) * panelWidth_ /
                                                               content_.width),
                             0, source_->Width() - 1);
    }
    const auto stride = static_cast<size_t>(buffers_.Stride());
    for (int32_t y = drawn.top; y < drawn.bottom; ++y) {
        uint8_t* out = buffer->pixels + static_cast<size_t>(y) * stride + static_cast<size_t>(drawn.left) * 4;
        const int32_t inContent = y - content_.y;
        if (inContent < 0 || inContent >= content_.height) {
            std::memset(out, 0, static_cast<size_t>(width) * 4);
            continue;
        }
        // The product is taken in 64 bits, so that large sizes cannot overflow before the
        // division.
        const int32_t sourceY = std::clamp(area_.top + static_cast<int32_t>(static_cast<int64_t>(inContent) *
                                                                            panelHeight_ / content_.height),
                                           0, source_->Height() - 1);
        const uint8_t* row = source_->RowFromTop(sourceY);
        for (int32_t x = 0; x < width; ++x) {
            const int32_t column = columns[static_cast<size_t>(x)];
            if (column < 0) {
                std::memset(out + static_cast<ptrdiff_t>(x) * 4, 0, 4);
                continue;
            }
            // The device's blue, green, red are XRGB8888's bytes in memory.
            const uint8_t* pixel = row + static_cast<size_t>(column) * 3;
            out[x * 4 + 0] = pixel[0];
            out[x * 4 + 1] = pixel[1];
            out[x * 4 + 2] = pixel[2];
            // The fourth byte is the X of XRGB8888, which is not shown.
            out[x * 4 + 3] = 0;
        }
    }
    // Given `changed`, not `drawn`: the stale part was news to this buffer alone.
    buffers_.Drawn(*buffer, changed);
    // Set in the same commit as the new buffer, so that scale and size change together on the
    // screen.
    wl_surface_set_buffer_scale(surface_, bufferScale_);
    wl_surface_attach(surface_, buffer->buffer, 0, 0);
    // The damage leaves out the stale repaint, as the screen already shows those pixels from an
    // earlier buffer.
    wl_surface_damage_buffer(surface_, changed.left, changed.top, changed.Width(), changed.Height());
    wl_surface_commit(surface_);
}

// The swap empties the queue, so each event is handed out once.
std::vector<platform::InputEvent> LayerPanel::TakePen() {
    std::vector<platform::InputEvent> pen;
    pen.swap(pen_);
    return pen;
}

void LayerPanel::Pen(PenAction action, double x, double y, uint32_t milliseconds) {
    // Before the first successful configure event there is no picture to map to, and the divisions
    // below would be by zero.
    if (content_.width <= 0 || content_.height <= 0) {
        return;
    }
    // Logical to buffer pixels, then relative to the picture: x = 100 at scale 2 with content_.x
    // 80 gives 120, which in a picture 480 wide is column 60 of a 240 wide panel. The clamp below
    // keeps a drag that leaves the picture at its edge.
    const double bufferX = x * bufferScale_ - content_.x;
    const double bufferY = y * bufferScale_ - content_.y;
    // A negative place is "where the pen last was" (a finger lifted).
    const platform::Point point =
        x < 0 ? lastPoint_
              : platform::Point{std::clamp(static_cast<int32_t>(bufferX * panelWidth_ / content_.width), 0,
                                           panelWidth_ - 1),
                                std::clamp(static_cast<int32_t>(bufferY * panelHeight_ / content_.height), 0,
                                           panelHeight_ - 1)};
    lastPoint_ = point;
    using Kind = platform::InputEvent::Kind;
    switch (action) {
    case PenAction::Down: {
        // A second press while the pen is down is dropped, so presses and releases in the queue
        // stay paired.
        if (penDown_) {
            return;
        }
        const int32_t count = clicks_.Press(milliseconds, static_cast<int32_t>(x), static_cast<int32_t>(y));
        // A double tap takes the place of its PenDown and is still followed by a PenUp; a count
        // other than 2 is an ordinary press.
        pen_.push_back({count == 2 ? Kind::DoubleTap : Kind::PenDown, point, 0});
        penDown_ = true;
        break;
    }
    case PenAction::Move:
        if (penDown_) {
            pen_.push_back({Kind::PenMove, point, 0});
        }
        break;
    case PenAction::Up:
        // A release without a press seen here, such as one begun before the surface was recreated,
        // is dropped.
        if (penDown_) {
            pen_.push_back({Kind::PenUp, point, 0});
            penDown_ = false;
        }
        break;
    }
}

PanelPlacement LayerPanel::Placement() const {
    const WaylandOutput* output = connection_.FirstOutput();
    if (output == nullptr || !configured_ || bufferScale_ <= 0) {
        return {};
    }
    // Layer-shell does not tell a client its position, so this repeats the compositor's rule of
    // centring: a 480 by 200 dock at the bottom of a 1280 by 800 output lies at (400, 600).
    // content_ is in buffer pixels, hence the divisions by the scale.
    const int32_t x = (output->LogicalWidth() - logicalWidth_) / 2;
    const int32_t y =
        role_ == Surface::Cover || edge_ == Edge::Top ? 0 : output->LogicalHeight() - logicalHeight_;
    return {x + content_.x / bufferScale_, y + content_.y / bufferScale_, content_.width / bufferScale_,
            content_.height / bufferScale_};
}

} // namespace desktop
