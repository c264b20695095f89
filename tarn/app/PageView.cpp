/*
 * Shows the editor's text wrapped over several lines, with a scroll bar, in a child window of its
 * own. The text stays in the editor and is read through text(); the view keeps only line lengths,
 * the first visible line, the caret and the anchor. Layout is done in a frame where u runs along a
 * line and v from line to line, whatever the rotation; ToFrame and ToClient convert at the edges.
 * After a change the order is fixed: Wrap, ScrollToCaret, LayOutScrollBar, PlaceCaret, since each
 * uses what the earlier ones computed. HandBack returns caret and selection to the editor.
 */
#include "tarn/app/PageView.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "tarn/LineEditor.h"
#include "tarn/PictureTurn.h"

#include <algorithm>

namespace tarn {

namespace {

using platform::Point;
using platform::Rect;
using platform::Text;
using platform::TextView;

constexpr uint32_t kDragPeriod = 50;
constexpr uint32_t kButtonDelay = 300;
constexpr uint32_t kButtonPeriod = 100;
constexpr platform::Color kWhite = platform::Rgb(255, 255, 255);
constexpr platform::Color kBlack = platform::Rgb(0, 0, 0);

platform::WindowManager& Windows() {
    return platform::Device::Current().windows();
}

int32_t Length(const Text& text) {
    return static_cast<int32_t>(text.size());
}

// The upper bounds are excluded, so a point on the border between two adjoining parts belongs to
// just one of them.
bool Inside(int32_t u, int32_t v, int32_t u0, int32_t v0, int32_t u1, int32_t v1) {
    return u >= u0 && u < u1 && v >= v0 && v < v1;
}

} // namespace

// Without a selection the editor is scrolled only when the caret is at or next to the end of the
// text, leaving 16 characters in sight before it: caret 40 gives first visible 24, caret 5 gives
// 0. With a selection the view starts at its first character, and the last argument tells whether
// the caret is at that end.
void HandBack(LineEditor& editor, int32_t caret, int32_t start, int32_t end) {
    editor.SetSelection(caret, caret, false);
    if (start == end) {
        if (caret >= Length(editor.text()) - 1) {
            editor.SetFirstVisible(std::max(caret - 16, 0));
        }
        return;
    }
    editor.SetFirstVisible(start);
    editor.SetSelection(start, end, caret == start);
}

// Setup, editor, rotation and selection are stored before Create, because OnCreate already uses
// them to build the font, wrap the text and find the caret's line.
bool PageView::Open(const Setup& setup, LineEditor& editor, const KeyRect& rect,
                    platform::WindowHandle parent, int32_t rotation) {
    setup_ = setup;
    editor_ = &editor;
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // -1 becomes 3. The switches and kMoves need 0 to 3.
    rotation_ = ((rotation % 4) + 4) % 4;
    TakeEditorSelection();
    if (!Create(u"NVN_TARN_PREVIEW_EDIT",
                platform::style::Child | platform::style::Visible | platform::style::Border, rect.Covered(),
                parent, 0)) {
        return false;
    }
    // Paste, Copy and the keys may change the text while the view is open.
    editor.SetTextWatcher([this] { FollowEditor(); });
    // Gaining the focus is what makes the caret, in OnSetFocus.
    Windows().SetFocus(Handle());
    return true;
}

// The anchor is the end of the selection opposite the caret: for a selection from 3 to 8 with the
// caret at 3 it is 8. With no selection the two are equal.
void PageView::TakeEditorSelection() {
    caret_ = editor_->Caret();
    anchor_ = editor_->HasSelection() ? (caret_ == editor_->SelectionStart() ? editor_->SelectionEnd()
                                                                             : editor_->SelectionStart())
                                      : caret_;
}

// Runs when the text changes through the editor. Here the editor's caret and selection are taken
// as the truth, so nothing is handed back, unlike in Changed.
void PageView::FollowEditor() {
    TakeEditorSelection();
    Wrap();
    ScrollToCaret();
    LayOutScrollBar();
    PlaceCaret();
    Invalidate(false);
}

const Text& PageView::text() const {
    return editor_->text();
}

bool PageView::OnCreate() {
    const int32_t s = setup_.scale;
    platform::FontSpec spec;
    spec.face = setup_.fontFace;
    spec.height = 14 * s;
    spec.weight = 400;
    // Escapement is in tenths of a degree, anticlockwise, so each quarter turn is 900.
    spec.escapement = rotation_ * 900;
    spec.quality = platform::font_quality::ClearType;
    font_ = platform::Device::Current().fonts().Create(spec);
    // At least 1, because line counts and pen positions are divided by it.
    lineHeight_ = std::max(1, font_->Extent(u"0").cy);
    const int32_t stripWidth = 20 * s;
    textArea_ = {0, 0, std::max(0, Along() - stripWidth), Across()};
    strip_ = {textArea_.u1, 0, Along(), Across()};
    // Counts whole lines: 100 pixels at a line height of 16 give 6. Even a very low window gets
    // one, so that paging still moves.
    linesPerPage_ = std::max(1, Across() / lineHeight_);
    // A picture that fails to load does not stop the view; DrawPart then fills the parts with
    // plain greys.
    if (thumb_.LoadPng(setup_.thumbPicturePath) && rotation_ != 0) {
        TurnPicture(thumb_, rotation_);
    }
    Wrap();
    // The view opens with the caret's line at the top, which needs the line lengths from Wrap and
    // in turn sets where the thumb goes.
    firstLine_ = LineOf(caret_);
    LayOutScrollBar();
    return true;
}

// The watcher holds this view's pointer, so it is taken off the editor before the window goes; a
// later change of text would otherwise call into a closed view.
void PageView::OnDestroy() {
    if (editor_) {
        editor_->SetTextWatcher({});
    }
    if (ownsCaret_) {
        Windows().DestroyCaret();
        ownsCaret_ = false;
    }
    // The loop relies on the timer ids forming one run from kUpFirstTimer to kDragDownTimer; a
    // timer outside it would not be stopped. OnPenUp does the same.
    for (uint32_t id = kUpFirstTimer; id <= kDragDownTimer; ++id) {
        Windows().KillTimer(Handle(), id);
    }
    if (Windows().GetCapture() == Handle()) {
        Windows().ReleaseCapture();
    }
    thumb_.ReleaseBitmap();
}

// At rotations 1 and 3 lines run along the window's height, so Along and Across swap width and
// height.
int32_t PageView::Along() const {
    const Rect client = ClientRect();
    return rotation_ % 2 == 0 ? client.Width() : client.Height();
}

int32_t PageView::Across() const {
    const Rect client = ClientRect();
    return rotation_ % 2 == 0 ? client.Height() : client.Width();
}

// Edges swap as well as axes, so that left stays below right and top below bottom. At rotation 1
// in a client 100 high, the frame u 10 to 30, v 20 to 40 becomes left 20, top 70, right 40, bottom
// 90.
Rect PageView::ToClient(const Frame& f) const {
    const Rect client = ClientRect();
    const int32_t w = client.Width();
    const int32_t h = client.Height();
    switch (rotation_) {
    case 1:
        return {f.v0, h - f.u1, f.v1, h - f.u0};
    case 2:
        return {w - f.u1, h - f.v1, w - f.u0, h - f.v0};
    case 3:
        return {w - f.v1, f.u0, w - f.v0, f.u1};
    default:
        return {f.u0, f.v0, f.u1, f.v1};
    }
}

// Converts the corner where a line's text begins, not a rectangle. That corner turns with the
// text: at rotation 2 it is the lower right one as seen on the screen.
Point PageView::TextOriginToClient(int32_t u, int32_t v) const {
    const Rect client = ClientRect();
    switch (rotation_) {
    case 1:
        return {v, client.Height() - u};
    case 2:
        return {client.Width() - u, client.Height() - v};
    case 3:
        return {client.Width() - v, u};
    default:
        return {u, v};
    }
}

// The inverse of TextOriginToClient. At rotation 1 in a client 100 high, the point (20, 90) gives
// u = 10 and v = 20.
void PageView::ToFrame(Point point, int32_t& u, int32_t& v) const {
    const Rect client = ClientRect();
    switch (rotation_) {
    case 1:
        u = client.Height() - point.y;
        v = point.x;
        break;
    case 2:
        u = client.Width() - point.x;
        v = client.Height() - point.y;
        break;
    case 3:
        u = point.y;
        v = client.Width() - point.x;
        break;
    default:
        u = point.x;
        v = point.y;
        break;
    }
}

// Fills lineLengths_ so that the lengths add up to the text's size: the space or break mark that
// ends a word is counted in that word's line. LineStart and LineOf depend on this.
void PageView::Wrap() {
    lineLengths_.clear();
    const Text& t = text();
    const int32_t width = std::max(1, (textArea_.u1 - textArea_.u0) - 3 * setup_.scale);
    int32_t lineLength = 0;
    int32_t lineWidth = 0;
    auto endLine = [&] {
        lineLengths_.push_back(lineLength);
        lineLength = 0;
        lineWidth = 0;
    };
    size_t start = 0;
    while (start < t.size()) {
        size_t end = start;
        // A piece is a word together with the one space or break mark after it. Further spaces in
        // a row form pieces of their own.
        while (end < t.size() && t[end] != u' ' && t[end] != kLineBreakMark) {
            ++end;
        }
        const bool breaks = end < t.size() && t[end] == kLineBreakMark;
        if (end < t.size()) {
            ++end;
        }
        const TextView piece = TextView(t).substr(start, end - start);
        const int32_t pieceWidth = font_->Extent(piece).cx;
        // With a width of 100 and pieces of 40, 40 and 30 pixels, the first two share a line and
        // the third would reach 110, so it starts the next one.
        if (lineWidth + pieceWidth <= width) {
            lineLength += static_cast<int32_t>(piece.size());
            lineWidth += pieceWidth;
        } else if (pieceWidth <= width) {
            if (lineLength > 0) {
                endLine();
            }
            lineLength = static_cast<int32_t>(piece.size());
            lineWidth = pieceWidth;
        } else {
            if (lineLength > 0) {
                endLine();
            }
            // A word wider than a whole line is split between characters. The test on lineLength
            // gives each line at least one character, even if that one is wider than the line.
            for (char16_t c : piece) {
                const int32_t advance = font_->Extent(TextView(&c, 1)).cx;
                if (lineLength > 0 && lineWidth + advance > width) {
                    endLine();
                }
                ++lineLength;
                lineWidth += advance;
            }
        }
        if (breaks) {
            endLine();
        }
        start = end;
    }
    // Adds the unfinished last line. Empty text still gets one line of length 0, and text ending
    // in a break gets an empty line after it, so the caret has a place there and lineLengths_ is
    // never left empty.
    if (lineLength > 0 || lineLengths_.empty() || (!t.empty() && t.back() == kLineBreakMark)) {
        lineLengths_.push_back(lineLength);
    }
}

int32_t PageView::LineStart(int32_t line) const {
    int32_t position = 0;
    for (int32_t i = 0; i < line && i < static_cast<int32_t>(lineLengths_.size()); ++i) {
        position += lineLengths_[i];
    }
    return position;
}

int32_t PageView::LineOf(int32_t position) const {
    int32_t start = 0;
    const auto count = static_cast<int32_t>(lineLengths_.size());
    for (int32_t line = 0; line < count; ++line) {
        if (position < start + lineLengths_[line] || line == count - 1) {
            return line;
        }
        start += lineLengths_[line];
    }
    return 0;
}

int32_t PageView::PositionAt(int32_t u, int32_t v) const {
    const auto count = static_cast<int32_t>(lineLengths_.size());
    // A point above the text counts as the first visible line and one below the last line as the
    // last. With a line height of 16, v = 35 is two lines below firstLine_.
    const int32_t line = std::clamp(firstLine_ + std::max(0, v) / lineHeight_, 0, std::max(0, count - 1));
    const int32_t start = LineStart(line);
    const int32_t length = count == 0 ? 0 : lineLengths_[line];
    const bool lastLine = line == count - 1;
    // The break that ends a line is not a place for the caret.
    const int32_t usable = lastLine ? length : std::max(0, length - 1);
    int32_t x = 3 * setup_.scale;
    const Text& t = text();
    for (int32_t i = 0; i < usable; ++i) {
        const int32_t advance = font_->Extent(TextView(t).substr(start + i, 1)).cx;
        // The caret goes to the nearer side of a character: if it starts at 3 and is 10 wide, u =
        // 7 puts the caret before it and u = 8 goes on to the next.
        if (u < x + advance / 2) {
            return start + i;
        }
        x += advance;
    }
    return start + usable;
}

// Depends on the line count and firstLine_, so it is called again whenever either changes; pen
// hits and drawing use the frames stored here.
void PageView::LayOutScrollBar() {
    const auto lines = static_cast<int32_t>(lineLengths_.size());
    scrollBarShown_ = lines > linesPerPage_;
    // A button is one of the four rows of the picture, or 20 units without a picture. The limit of
    // a third leaves the track at least the middle third on a short window.
    const int32_t buttonLength = std::min(
        thumb_.bitmap() ? (rotation_ % 2 == 0 ? thumb_.height() : thumb_.width()) / 4 : 20 * setup_.scale,
        Across() / 3);
    up_ = {strip_.u0, 0, strip_.u1, buttonLength};
    down_ = {strip_.u0, Across() - buttonLength, strip_.u1, Across()};
    track_ = {strip_.u0, up_.v1, strip_.u1, down_.v0};
    const int32_t trackLength = std::max(0, track_.v1 - track_.v0);
    if (!scrollBarShown_) {
        thumbFrame_ = track_;
        return;
    }
    const int32_t thumbLength = std::max(4, trackLength * linesPerPage_ / lines);
    const int32_t room = std::max(0, trackLength - thumbLength);
    const int32_t maxFirst = std::max(1, lines - linesPerPage_);
    // firstLine_ can lie past the last full page after opening, so it is limited here to keep the
    // thumb inside the track.
    const int32_t offset = room * std::min(firstLine_, maxFirst) / maxFirst;
    thumbFrame_ = {strip_.u0, track_.v0 + offset, strip_.u1, track_.v0 + offset + thumbLength};
}

void PageView::ScrollBy(int32_t lines) {
    const auto count = static_cast<int32_t>(lineLengths_.size());
    // The view opens with the caret's line first, which may lie past the
    // last full page: it scrolls from where it is, back towards the start,
    // and never further past the end than it already stands.
    const int32_t last = std::max({0, count - linesPerPage_, firstLine_});
    // With 20 lines, 8 to a page and firstLine_ at 15, the limit is 15, not 12: scrolling down
    // stays put, and scrolling up goes to 14. The text caret itself does not move.
    firstLine_ = std::clamp(firstLine_ + lines, 0, last);
    LayOutScrollBar();
    PlaceCaret();
    Invalidate(false);
}

void PageView::ScrollToCaret() {
    const int32_t line = LineOf(caret_);
    if (line < firstLine_) {
        firstLine_ = line;
    } else if (line >= firstLine_ + linesPerPage_) {
        firstLine_ = line - linesPerPage_ + 1;
    }
}

void PageView::PlaceCaret() {
    if (!Exists() || !ownsCaret_) {
        return;
    }
    const int32_t line = LineOf(caret_);
    platform::WindowManager& windows = Windows();
    if (line < firstLine_ || line >= firstLine_ + linesPerPage_) {
        // Hiding a caret is cumulative in the system, so each hide must be matched by one show.
        // caretShown_ keeps the pairs even when this runs several times in a row.
        if (caretShown_) {
            windows.HideCaret(Handle());
            caretShown_ = false;
        }
        return;
    }
    const int32_t start = LineStart(line);
    const int32_t u = 3 * setup_.scale + font_->Extent(TextView(text()).substr(start, caret_ - start)).cx;
    const int32_t v = (line - firstLine_) * lineHeight_;
    const int32_t thickness = 2 * setup_.scale;
    // The caret is placed by its upper left corner on the screen, which after a turn is another
    // corner of the frame, so the whole rectangle is converted.
    const Rect r = ToClient({u, v, u + thickness, v + lineHeight_});
    windows.SetCaretPosition({r.left, r.top});
    if (!caretShown_) {
        windows.ShowCaret(Handle());
        caretShown_ = true;
    }
}

// The device has one caret: the window with the focus makes it and the one
// losing the focus destroys it, so the editor's loss cannot take this one.
void PageView::OnSetFocus() {
    // The caret's shape is fixed when it is made, so its thickness lies across or along the window
    // according to the rotation. A new caret starts hidden, hence caretShown_ is cleared before
    // PlaceCaret.
    const int32_t thickness = 2 * setup_.scale;
    ownsCaret_ = Windows().CreateCaret(Handle(), rotation_ % 2 == 0 ? platform::Size{thickness, lineHeight_}
                                                                    : platform::Size{lineHeight_, thickness});
    caretShown_ = false;
    PlaceCaret();
}

void PageView::OnKillFocus() {
    if (ownsCaret_) {
        Windows().DestroyCaret();
        ownsCaret_ = false;
        caretShown_ = false;
    }
}

PageView::Part PageView::PartAt(int32_t u, int32_t v) const {
    if (Inside(u, v, textArea_.u0, textArea_.v0, textArea_.u1, textArea_.v1)) {
        return Part::Text;
    }
    if (!scrollBarShown_) {
        return Part::None;
    }
    if (Inside(u, v, up_.u0, up_.v0, up_.u1, up_.v1)) {
        return Part::Up;
    }
    if (Inside(u, v, down_.u0, down_.v0, down_.u1, down_.v1)) {
        return Part::Down;
    }
    // Tested before the track, because the thumb lies within it.
    if (Inside(u, v, thumbFrame_.u0, thumbFrame_.v0, thumbFrame_.u1, thumbFrame_.v1)) {
        return Part::Thumb;
    }
    if (Inside(u, v, track_.u0, track_.v0, track_.u1, track_.v1)) {
        return Part::Track;
    }
    return Part::None;
}

// The capture keeps moves coming when the pen leaves the window, which dragging a selection past
// the edge needs; OnPenUp releases it.
void PageView::OnPenDown(Point point) {
    int32_t u = 0;
    int32_t v = 0;
    ToFrame(point, u, v);
    platform::WindowManager& windows = Windows();
    windows.SetCapture(Handle());
    windows.SetFocus(Handle());
    switch (PartAt(u, v)) {
    case Part::Text:
        caret_ = PositionAt(u, v);
        anchor_ = caret_;
        // From here until the pen is lifted only the caret moves; the anchor stays at the tapped
        // place and the selection spans the two.
        selecting_ = true;
        PlaceCaret();
        Invalidate(false);
        break;
    case Part::Up:
        upPressed_ = true;
        ScrollBy(-1);
        // The button has already scrolled one line; holding it scrolls again after 300 ms and then
        // each 100 ms.
        windows.SetTimer(Handle(), kUpFirstTimer, kButtonDelay);
        break;
    case Part::Down:
        downPressed_ = true;
        ScrollBy(1);
        windows.SetTimer(Handle(), kDownFirstTimer, kButtonDelay);
        break;
    case Part::Thumb:
        thumbPressed_ = true;
        // Remembers where within the thumb the pen took hold, so the thumb does not jump to the
        // pen on the first move.
        thumbGrab_ = v - thumbFrame_.v0;
        Invalidate(false);
        break;
    case Part::Track:
        ScrollBy(v < thumbFrame_.v0 ? -linesPerPage_ : linesPerPage_);
        break;
    case Part::None:
        break;
    }
}

void PageView::OnPenMove(Point point) {
    int32_t u = 0;
    int32_t v = 0;
    ToFrame(point, u, v);
    platform::WindowManager& windows = Windows();
    if (selecting_) {
        // Both timers are stopped at each move and one is started again only while the pen is
        // beyond an edge. A pen held still out there keeps scrolling, and one that returns stops
        // it.
        windows.KillTimer(Handle(), kDragUpTimer);
        windows.KillTimer(Handle(), kDragDownTimer);
        if (v < textArea_.v0) {
            windows.SetTimer(Handle(), kDragUpTimer, kDragPeriod);
        } else if (v >= textArea_.v1) {
            windows.SetTimer(Handle(), kDragDownTimer, kDragPeriod);
        }
        caret_ = PositionAt(std::clamp(u, textArea_.u0, textArea_.u1), std::clamp(v, 0, Across() - 1));
        PlaceCaret();
        Invalidate(false);
    } else if (thumbPressed_) {
        const auto lines = static_cast<int32_t>(lineLengths_.size());
        // At least 1, as it divides below when the thumb fills the track.
        const int32_t room = std::max(1, (track_.v1 - track_.v0) - (thumbFrame_.v1 - thumbFrame_.v0));
        const int32_t offset = std::clamp(v - thumbGrab_ - track_.v0, 0, room);
        const int32_t maxFirst = std::max(0, lines - linesPerPage_);
        // ScrollBy takes a distance, and its limit depends on firstLine_; from 0 the distance is
        // the target line itself. With 40 lines, 10 to a page, room 120 and offset 60, that is 30
        // * 60 / 120 = 15.
        firstLine_ = 0;
        ScrollBy(maxFirst * offset / room);
    }
}

void PageView::OnPenUp(Point) {
    platform::WindowManager& windows = Windows();
    for (uint32_t id = kUpFirstTimer; id <= kDragDownTimer; ++id) {
        windows.KillTimer(Handle(), id);
    }
    if (windows.GetCapture() == Handle()) {
        windows.ReleaseCapture();
    }
    const bool wasSelecting = selecting_;
    selecting_ = false;
    upPressed_ = downPressed_ = thumbPressed_ = false;
    Invalidate(false);
    // During a drag the editor still has the old selection; it gets the new one when the pen is
    // lifted. Scrolling alone hands nothing back.
    if (wasSelecting) {
        HandBackToEditor();
    }
}

void PageView::OnTimer(uint32_t id) {
    platform::WindowManager& windows = Windows();
    switch (id) {
    case kUpFirstTimer:
        windows.KillTimer(Handle(), id);
        ScrollBy(-1);
        windows.SetTimer(Handle(), kUpRepeatTimer, kButtonPeriod);
        break;
    case kDownFirstTimer:
        windows.KillTimer(Handle(), id);
        ScrollBy(1);
        windows.SetTimer(Handle(), kDownRepeatTimer, kButtonPeriod);
        break;
    case kUpRepeatTimer:
        ScrollBy(-1);
        break;
    case kDownRepeatTimer:
        ScrollBy(1);
        break;
    case kDragUpTimer:
    case kDragDownTimer: {
        const int32_t step = id == kDragUpTimer ? -1 : 1;
        ScrollBy(step);
        const int32_t line =
            std::clamp(LineOf(caret_) + step, 0, static_cast<int32_t>(lineLengths_.size()) - 1);
        // Dragging upwards puts the caret at the start of a line, downwards behind its last
        // character, so whole lines join the selection. The anchor is left alone.
        caret_ = id == kDragUpTimer ? LineStart(line) : LineStart(line) + lineLengths_[line];
        caret_ = std::clamp(caret_, 0, Length(text()));
        PlaceCaret();
        Invalidate(false);
        break;
    }
    default:
        break;
    }
}

// Backspace is the one character handled. With neither a selection nor anything before the caret
// there is nothing to delete.
void PageView::OnChar(char16_t character) {
    if (character != u'\b') {
        return;
    }
    const int32_t start = SelectionStart();
    const int32_t end = SelectionEnd();
    if (start == end && caret_ == 0) {
        return;
    }
    // The editor does the deleting, so it needs this view's selection first; the caret is then
    // read back from it.
    editor_->SetSelection(start, end, false);
    editor_->Type(u'\b');
    caret_ = anchor_ = editor_->Caret();
    Changed();
}

// Delete works as Backspace here: it removes the selection or the character before the caret.
void PageView::OnKeyDown(uint32_t virtualKey) {
    if (virtualKey == platform::vk::Delete) {
        OnChar(u'\b');
        return;
    }
    // The moves by rotation, as the editor maps them: 0 next character,
    // 1 previous character, 2 line back, 3 line forward.
    static constexpr int kMoves[4][4] = {
        // left, up, right, down
        {1, 2, 0, 3},
        {2, 0, 3, 1},
        {0, 3, 1, 2},
        {3, 1, 2, 0},
    };
    if (virtualKey < platform::vk::Left || virtualKey > platform::vk::Down) {
        return;
    }
    // The virtual keys run left, up, right, down without a gap, so the difference is the column.
    // Left at rotation 0 gives 1, the previous character; at rotation 2, with the text upside
    // down, it gives 0, the next one.
    const int move = kMoves[rotation_][virtualKey - platform::vk::Left];
    const int32_t length = Length(text());
    switch (move) {
    case 0:
        caret_ = std::min(caret_ + 1, length);
        break;
    case 1:
        caret_ = std::max(caret_ - 1, 0);
        break;
    default: {
        const int32_t line = LineOf(caret_);
        const int32_t target = line + (move == 2 ? -1 : 1);
        if (target >= 0 && target < static_cast<int32_t>(lineLengths_.size())) {
            // The caret keeps its character column if the target line is long enough. From column
            // 12 to a line of length 8 it lands on 7, since position 8 would count as the
            // following line; on the last line it may go to 8.
            const int32_t column = caret_ - LineStart(line);
            const bool last = target == static_cast<int32_t>(lineLengths_.size()) - 1;
            const int32_t room = last ? lineLengths_[target] : std::max(0, lineLengths_[target] - 1);
            caret_ = LineStart(target) + std::min(column, room);
        }
        break;
    }
    }
    anchor_ = caret_;
    Changed();
}

// Used after keys in this view: its caret is the truth, any selection is dropped, and the editor
// is told at the end.
void PageView::Changed() {
    anchor_ = caret_;
    Wrap();
    ScrollToCaret();
    LayOutScrollBar();
    PlaceCaret();
    Invalidate(false);
    HandBackToEditor();
}

void PageView::HandBackToEditor() {
    HandBack(*editor_, caret_, SelectionStart(), SelectionEnd());
}

void PageView::DrawPart(platform::DrawingContext& context, int32_t row, bool pressed, const Frame& frame) {
    const Rect destination = ToClient(frame);
    if (!thumb_.bitmap()) {
        context.FillRect(destination, pressed ? platform::Rgb(160, 160, 160) : platform::Rgb(210, 210, 210));
        return;
    }
    // The part's place in the unturned picture, then in the turned one.
    const int32_t w = rotation_ % 2 == 0 ? thumb_.width() : thumb_.height();
    const int32_t h = rotation_ % 2 == 0 ? thumb_.height() : thumb_.width();
    // The picture has two columns, normal and pressed, and four rows: up, down, track and thumb.
    // In an unturned picture of 40 by 80, the pressed thumb is x 20 to 40, y 60 to 80.
    const int32_t x0 = pressed ? w / 2 : 0;
    const int32_t x1 = pressed ? w : w / 2;
    const int32_t y0 = row * h / 4;
    const int32_t y1 = (row + 1) * h / 4;
    Rect source;
    // The source rectangle follows the same turns as ToClient, with the picture's size in place of
    // the window's. At rotation 1 the pressed thumb of that example is found at left 60, top 0,
    // right 80, bottom 20.
    switch (rotation_) {
    case 1:
        source = {y0, w - x1, y1, w - x0};
        break;
    case 2:
        source = {w - x1, h - y1, w - x0, h - y0};
        break;
    case 3:
        source = {h - y1, x0, h - y0, x1};
        break;
    default:
        source = {x0, y0, x1, y1};
        break;
    }
    context.StretchBlt(destination, *thumb_.bitmap(), source, platform::raster_op::SrcCopy);
}

void PageView::OnPaint(platform::DrawingContext& context) {
    const Rect client = ClientRect();
    if (client.Width() <= 0 || client.Height() <= 0) {
        return;
    }
    platform::Bitmap offScreen(client.Width(), client.Height());
    platform::DrawingContext memory(offScreen);
    memory.FillRect(client, kWhite);
    memory.SelectFont(font_);
    // The opaque background colours the cells behind the characters, which is how selected text
    // gets its black bar.
    memory.SetBackgroundMode(platform::BackgroundMode::Opaque);
    const Text& t = text();
    const int32_t selectionStart = SelectionStart();
    const int32_t selectionEnd = SelectionEnd();
    const auto count = static_cast<int32_t>(lineLengths_.size());
    for (int32_t line = firstLine_; line < count && line < firstLine_ + linesPerPage_; ++line) {
        const int32_t start = LineStart(line);
        const int32_t v = (line - firstLine_) * lineHeight_;
        int32_t u = 3 * setup_.scale;
        // Runs of selected and unselected characters.
        int32_t i = start;
        const int32_t end = start + lineLengths_[line];
        while (i < end) {
            const bool selected = i >= selectionStart && i < selectionEnd;
            int32_t j = i;
            // Extends the run while the selected state stays the same. On a line from 0 to 10 with
            // 4 to 7 selected, the runs are 0 to 4, 4 to 7 and 7 to 10.
            while (j < end && (j >= selectionStart && j < selectionEnd) == selected) {
                ++j;
            }
            const TextView run = TextView(t).substr(i, j - i);
            memory.SetTextColor(selected ? kWhite : kBlack);
            memory.SetBackgroundColor(selected ? kBlack : kWhite);
            const Point origin = TextOriginToClient(u, v);
            memory.TextOut(origin.x, origin.y, run);
            u += font_->Extent(run).cx;
            i = j;
        }
    }
    if (scrollBarShown_) {
        // The track is drawn first, since the thumb is painted over it.
        DrawPart(memory, 2, false, track_);
        DrawPart(memory, 0, upPressed_, up_);
        DrawPart(memory, 1, downPressed_, down_);
        DrawPart(memory, 3, thumbPressed_, thumbFrame_);
    } else {
        memory.FillRect(ToClient(strip_), kWhite);
    }
    context.BitBlt(0, 0, client.Width(), client.Height(), offScreen, 0, 0, platform::raster_op::SrcCopy);
}

} // namespace tarn
