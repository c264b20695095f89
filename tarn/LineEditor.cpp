#include "tarn/LineEditor.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"

#include <algorithm>

namespace tarn {

using platform::Point;
using platform::Rect;
using platform::Text;
using platform::TextView;

namespace {

// The inverse of the destination ORed with the brush: black text on white
// becomes light text on the brush colour.
constexpr uint32_t kInvertOrBrush = 0x00F50225;

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

} // namespace

LineEditor::Options LineEditor::OptionsFrom(const skin::Preferences& preferences) {
    return {preferences.CompletionOn, preferences.CompletionMinLength, preferences.CompletionSpace,
            preferences.AutotextOn};
}

void LineEditor::SetFont(TextView face, int32_t size) {
    fontFace_ = Text(face);
    fontSize_ = size;
}

bool LineEditor::Create(const KeyRect& rect, platform::WindowHandle parent, int32_t rotation,
                        TextView wordListPath) {
    pageViewOpen_ = false;
    rotation_ = ((rotation % 4) + 4) % 4;
    wordListPath_ = Text(wordListPath);
    return Window::Create(u"NVN_TARN_EDIT",
                          platform::style::Child | platform::style::Visible | platform::style::Border,
                          rect.Covered(), parent, 0);
}

bool LineEditor::OnCreate() {
    MakeFont();
    Windows().SetFocus(Handle());
    MakeCaret();
    PlaceCaret();
    if (model_.options().CompletionOn != 0) {
        model_.words().Load(wordListPath_);
    }
    return true;
}

void LineEditor::OnDestroy() {
    if (Windows().GetCapture() == Handle()) {
        Windows().ReleaseCapture();
    }
    model_.words().Clear();
}

void LineEditor::MakeFont() {
    platform::FontSpec spec;
    spec.face = fontFace_;
    spec.height = fontSize_;
    spec.weight = 400;
    // The escapement counts tenths of a degree counterclockwise, so rotation 1 gives 900 and text
    // that runs from bottom to top.
    spec.escapement = rotation_ * 900;
    spec.quality = platform::font_quality::ClearType;
    font_ = platform::Device::Current().fonts().Create(spec);
}

// Before the window exists this just stores the settings and makes the font; OnCreate sees to the
// caret.
void LineEditor::RecreateFont(TextView face, int32_t size) {
    SetFont(face, size);
    MakeFont();
    if (Exists()) {
        MakeCaret();
        PlaceCaret();
        Repaint();
    }
}

// Stores the value alone. The font keeps its old angle until MakeFont runs again, for instance
// through RecreateFont.
void LineEditor::SetRotation(int32_t rotation) {
    rotation_ = ((rotation % 4) + 4) % 4;
}

bool LineEditor::MoveToRect(const KeyRect& rect) {
    if (!Exists()) {
        return false;
    }
    return Windows().Move(Handle(), rect.Covered());
}

// The caret is a bar 2 pixels thick that stands across the text. A client area of 200 by 24 gives
// 2 by 20 for rotations 0 and 2; one of 24 by 200 gives 20 by 2 for the others.
void LineEditor::MakeCaret() {
    const Rect client = ClientRect();
    const platform::Size size =
        rotation_ % 2 == 0 ? platform::Size{2, client.Height() - 4} : platform::Size{client.Width() - 4, 2};
    Windows().CreateCaret(Handle(), size);
}

void LineEditor::PlaceCaret() {
    // The device has one caret; while another window has the focus it may
    // be that window's.
    if (pageViewOpen_ || !Exists() || Windows().GetFocus() != Handle()) {
        return;
    }
    Windows().SetCaretPosition(CaretPoint(model_.Caret()));
    Windows().ShowCaret(Handle());
}

void LineEditor::OnSetFocus() {
    MakeCaret();
    PlaceCaret();
}

void LineEditor::OnKillFocus() {
    Windows().HideCaret(Handle());
    Windows().DestroyCaret();
}

// Closing the page view does not show the caret itself; the next PlaceCaret, such as the one that
// ends a paint, does.
void LineEditor::SetPageViewOpen(bool open) {
    pageViewOpen_ = open;
    if (open && Exists()) {
        Windows().HideCaret(Handle());
    }
}

void LineEditor::HideCaret() {
    if (Exists()) {
        Windows().HideCaret(Handle());
    }
}

void LineEditor::Repaint() {
    if (Exists()) {
        Invalidate(false);
    }
}

int32_t LineEditor::AverageCharWidth() const {
    // At least 1, because PositionAtPoint and UpdateView divide by it.
    return font_ ? std::max(font_->metrics().averageCharWidth, 1) : 1;
}

int32_t LineEditor::LineHeight() const {
    return font_ ? font_->metrics().height : 0;
}

int32_t LineEditor::Extent(int32_t from, int32_t count) const {
    if (!font_ || count <= 0 || from < 0 || from >= model_.Length()) {
        return 0;
    }
    return font_
        ->Extent(TextView(model_.text()).substr(static_cast<size_t>(from), static_cast<size_t>(count)))
        .cx;
}

// The room along the text, less the 2 pixels by which TextOrigin sets the text in.
int32_t LineEditor::UsableLength() const {
    const Rect client = ClientRect();
    return (rotation_ % 2 == 0 ? client.Width() : client.Height()) - 2;
}

// Gives the top left corner of the caret bar. In rotations 1 and 2 the text runs towards smaller
// coordinates, hence the different offsets: with extent 30 and rotation 0 the text boundary lies
// at left + 32 and the bar covers 31 and 32; with rotation 2 and right 200 the boundary is 168 and
// the bar covers 167 and 168.
Point LineEditor::CaretPoint(int32_t position) const {
    const Rect client = ClientRect();
    const int32_t e = Extent(firstVisible_, position - firstVisible_);
    switch (rotation_) {
    case 1:
        return {client.left + 2, client.bottom - e - 3};
    case 2:
        return {client.right - e - 3, client.top + 2};
    case 3:
        return {client.left + 2, client.top + e + 1};
    default:
        return {client.left + e + 1, client.top + 2};
    }
}

// The origin is the corner where the top of the first letter starts, and it moves round with the
// text. With a client height of 30 and a line height of 20, rotation 0 starts at y 5, while
// upside-down text starts at y 25 and extends upwards.
Point LineEditor::TextOrigin() const {
    const Rect client = ClientRect();
    const int32_t height = LineHeight();
    switch (rotation_) {
    case 1:
        return {(client.right - height) / 2, client.bottom - 2};
    case 2:
        return {client.right - 2, (height + client.bottom) / 2};
    case 3:
        return {(height + client.right) / 2, client.top + 2};
    default:
        return {client.left + 2, (client.bottom - height) / 2};
    }
}

int32_t LineEditor::PositionAtPoint(Point point) const {
    const Rect client = ClientRect();
    int32_t along = 0;
    switch (rotation_) {
    case 1:
        along = client.bottom - 2 - point.y;
        break;
    case 2:
        along = client.right - 2 - point.x;
        break;
    case 3:
        along = point.y - client.top - 2;
        break;
    default:
        along = point.x - client.left - 2;
        break;
    }
    if (along < 0) {
        return firstVisible_;
    }
    const int32_t remaining = model_.Length() - firstVisible_;
    // A first guess from the average width, then corrected one character
    // at a time: the point lies inside character k when the extent of k
    // characters is at most the distance and that of k + 1 beyond it.
    int32_t k = std::clamp(along / AverageCharWidth(), 0, remaining);
    while (k > 0 && Extent(firstVisible_, k) > along) {
        --k;
    }
    while (k < remaining && Extent(firstVisible_, k + 1) <= along) {
        ++k;
    }
    return firstVisible_ + std::min(k + 1, remaining);
}

void LineEditor::SetFirstVisible(int32_t first) {
    firstVisible_ = std::clamp(first, 0, model_.Length());
    Repaint();
}

void LineEditor::UpdateView() {
    const int32_t length = model_.Length();
    const int32_t caret = model_.Caret();
    const int32_t usable = UsableLength();
    const int32_t n = std::max(usable / AverageCharWidth(), 0);
    firstVisible_ = std::clamp(firstVisible_, 0, length);
    if (caret < firstVisible_) {
        firstVisible_ = std::max(caret - n, 0);
    }
    if (caret - firstVisible_ > 3 * n / 2) {
        firstVisible_ = caret - 3 * n / 2;
    }
    while (Extent(firstVisible_, caret - firstVisible_) > usable && firstVisible_ < length - 8) {
        ++firstVisible_;
    }
    const int32_t after = length - firstVisible_;
    int32_t count = std::min(n, after);
    if (Extent(firstVisible_, count) > usable) {
        while (count > 0 && Extent(firstVisible_, count) > usable) {
            --count;
        }
    } else {
        while (count < after && Extent(firstVisible_, count) < usable) {
            ++count;
        }
    }
    visibleCount_ = count;
}

void LineEditor::OnPaint(platform::DrawingContext& context) {
    const Rect client = ClientRect();
    if (client.IsEmpty()) {
        return;
    }
    UpdateView();
    platform::Bitmap buffer(client.Width(), client.Height());
    platform::DrawingContext memory(buffer);
    memory.FillRect(client, platform::Rgb(255, 255, 255));
    memory.SelectFont(font_);
    memory.SetTextColor(platform::Rgb(0, 0, 0));
    memory.SetBackgroundColor(platform::Rgb(255, 255, 255));
    memory.SetBackgroundMode(platform::BackgroundMode::Opaque);
    const Point origin = TextOrigin();
    memory.TextOut(origin.x, origin.y,
                   TextView(model_.text())
                       .substr(static_cast<size_t>(firstVisible_), static_cast<size_t>(visibleCount_)));
    if (HasSelection()) {
        const int32_t start = std::clamp(std::min(model_.SelectionStart(), model_.SelectionEnd()),
                                         firstVisible_, firstVisible_ + visibleCount_);
        const int32_t end = std::clamp(std::max(model_.SelectionStart(), model_.SelectionEnd()),
                                       firstVisible_, firstVisible_ + visibleCount_);
        if (end > start) {
            // The characters' own span along the text, across the whole field.
            const int32_t startExtent = Extent(firstVisible_, start - firstVisible_);
            const int32_t endExtent = Extent(firstVisible_, end - firstVisible_);
            Rect band;
            switch (rotation_) {
            case 1:
                band = {client.left, client.bottom - 2 - endExtent, client.right,
                        client.bottom - 2 - startExtent};
                break;
            case 2:
                band = {client.right - 2 - endExtent, client.top, client.right - 2 - startExtent,
                        client.bottom};
                break;
            case 3:
                band = {client.left, client.top + 2 + startExtent, client.right, client.top + 2 + endExtent};
                break;
            default:
                band = {client.left + 2 + startExtent, client.top, client.left + 2 + endExtent,
                        client.bottom};
                break;
            }
            memory.SetBrush(platform::Brush{platform::BrushStyle::Solid, kSelectionColour});
            memory.PatBlt(band, kInvertOrBrush);
        }
    }
    context.BitBlt(0, 0, client.Width(), client.Height(), buffer, 0, 0, platform::raster_op::SrcCopy);
    PlaceCaret();
}

void LineEditor::TextChanged() {
    if (textWatcher_) {
        textWatcher_();
    }
}

void LineEditor::Type(char16_t character) {
    const std::optional<int32_t> editStart = model_.Type(character);
    if (!editStart) {
        return;
    }
    if (*editStart < firstVisible_) {
        firstVisible_ = std::max(*editStart - 8, 0);
    }
    Repaint();
    TextChanged();
}

void LineEditor::KeyDown(uint32_t virtualKey) {
    static constexpr Move kMoves[4][4] = {
        // right, left, up, down
        {Move::NextCharacter, Move::PreviousCharacter, Move::PageBack, Move::PageForward},
        {Move::PageForward, Move::PageBack, Move::NextCharacter, Move::PreviousCharacter},
        {Move::PreviousCharacter, Move::NextCharacter, Move::PageForward, Move::PageBack},
        {Move::PageBack, Move::PageForward, Move::PreviousCharacter, Move::NextCharacter},
    };
    const auto row = static_cast<size_t>(rotation_);
    switch (virtualKey) {
    case virtual_key::Right:
        DoMove(kMoves[row][0]);
        break;
    case virtual_key::Left:
        DoMove(kMoves[row][1]);
        break;
    case virtual_key::Up:
        DoMove(kMoves[row][2]);
        break;
    case virtual_key::Down:
        DoMove(kMoves[row][3]);
        break;
    case virtual_key::Delete:
        if (const std::optional<int32_t> start = model_.DeleteForward(); start && *start < firstVisible_) {
            firstVisible_ = std::max(*start - 4, 0);
        }
        Repaint();
        TextChanged();
        break;
    default:
        break;
    }
}

void LineEditor::DoMove(Move move) {
    const int32_t length = model_.Length();
    int32_t caret = model_.Caret();
    switch (move) {
    case Move::NextCharacter:
        if (caret < length) {
            ++caret;
            if (caret > firstVisible_ + visibleCount_) {
                firstVisible_ = std::max(std::min(firstVisible_ + 8, length - 8), 0);
            }
        }
        break;
    case Move::PreviousCharacter:
        if (caret > 0) {
            --caret;
            if (caret < firstVisible_) {
                firstVisible_ = std::max(firstVisible_ - 8, 0);
            }
        }
        break;
    case Move::PageBack:
        if (firstVisible_ > 0) {
            const int32_t end = firstVisible_;
            const int32_t goal = UsableLength() - 4;
            while (firstVisible_ > 0 && Extent(firstVisible_, end - firstVisible_) < goal) {
                --firstVisible_;
            }
        }
        caret = firstVisible_;
        break;
    case Move::PageForward:
        if (firstVisible_ + visibleCount_ < length) {
            firstVisible_ = std::max(firstVisible_ + visibleCount_ - 1, 0);
            caret = firstVisible_;
        } else {
            caret = length;
        }
        break;
    }
    model_.MoveCaretTo(caret);
    Repaint();
}

void LineEditor::Copy() {
    model_.Copy();
}

void LineEditor::Paste() {
    const std::optional<int32_t> start = model_.Paste();
    if (!start) {
        return;
    }
    if (*start < firstVisible_) {
        firstVisible_ = std::max(*start - 4, 0);
    }
    Repaint();
    TextChanged();
}

void LineEditor::SetSelection(int32_t start, int32_t end, bool caretAtStart) {
    model_.SetSelection(start, end, caretAtStart);
    Repaint();
}

void LineEditor::AppendText(TextView text) {
    model_.Append(text);
    Repaint();
    TextChanged();
}

void LineEditor::OnPenDown(Point point) {
    if (pageViewOpen_) {
        return;
    }
    dragging_ = true;
    penDownPoint_ = point;
    model_.MoveCaretTo(PositionAtPoint(point));
    dragAnchor_ = model_.Caret();
    Windows().SetFocus(Handle());
    MakeCaret();
    PlaceCaret();
    Windows().SetCapture(Handle());
    lastDragPoint_ = {-1, -1};
    Windows().SetTimer(Handle(), kDragTimer, kDragPeriod);
    Repaint();
}

void LineEditor::OnPenMove(Point point) {
    if (pageViewOpen_ || !dragging_) {
        return;
    }
    lastDragPoint_ = point;
    DragStep();
}

void LineEditor::OnPenUp(Point point) {
    if (pageViewOpen_) {
        return;
    }
    Windows().KillTimer(Handle(), kDragTimer);
    dragging_ = false;
    lastDragPoint_ = {-1, -1};
    // Released just when this window still holds it, since another one may have taken it
    // meanwhile.
    if (Windows().GetCapture() == Handle()) {
        Windows().ReleaseCapture();
    }
}

void LineEditor::OnTimer(uint32_t id) {
    if (id == kDragTimer) {
        DragStep();
    }
}

void LineEditor::DragStep() {
    const Point point = lastDragPoint_;
    if (!dragging_ || (point.x == -1 && point.y == -1) || point == penDownPoint_) {
        return;
    }
    const Rect client = ClientRect();
    bool beforeStart = false;
    bool beyondEnd = false;
    switch (rotation_) {
    case 1:
        beforeStart = point.y >= client.bottom;
        beyondEnd = point.y < client.top;
        break;
    case 2:
        beforeStart = point.x >= client.right;
        beyondEnd = point.x < client.left;
        break;
    case 3:
        beforeStart = point.y < client.top;
        beyondEnd = point.y >= client.bottom;
        break;
    default:
        beforeStart = point.x < client.left;
        beyondEnd = point.x >= client.right;
        break;
    }
    const int32_t length = model_.Length();
    int32_t caret = model_.Caret();
    if (beforeStart) {
        firstVisible_ = std::max(firstVisible_ - 4, 0);
        caret = firstVisible_;
    } else if (beyondEnd) {
        caret = std::min(firstVisible_ + visibleCount_, length);
        if (caret < length) {
            firstVisible_ = std::max(std::min(firstVisible_ + 4, length - 8), 0);
        }
    } else {
        caret = PositionAtPoint(point);
    }
    model_.SetSelection(std::min(dragAnchor_, caret), std::max(dragAnchor_, caret), caret < dragAnchor_);
    Repaint();
}

void LineEditor::OnDoubleTap(Point point) {
    if (pageViewOpen_) {
        return;
    }
    // The word is found from the caret, not from the point of this tap.
    SelectWordAroundCaret();
}

void LineEditor::SelectWordAroundCaret() {
    if (model_.SelectWordAroundCaret()) {
        Repaint();
    }
}

} // namespace tarn
