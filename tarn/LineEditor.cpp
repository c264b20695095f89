#include "tarn/LineEditor.h"

#include "platform/Bitmap.h"
#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/FontCatalog.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "tarn/Capitals.h"
#include "tarn/TarnAutotext.h"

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

int32_t Length(const Text& text) {
    return static_cast<int32_t>(text.size());
}

} // namespace

bool IsCompletionSeparator(char16_t c) {
    static constexpr TextView kSeparators = u" \x00B6\x00AC\"!@#$%&*()-_=+\\|[{]};:/?.>,<";
    return kSeparators.find(c) != TextView::npos;
}

bool IsAutotextSeparator(char16_t c) {
    return c == u'~' || IsCompletionSeparator(c);
}

bool IsWordSelectionSeparator(char16_t c) {
    static constexpr TextView kSeparators = u" ,\t\n\x00B6\x00AC.<>/?:;\"[{]}=+-_)(~!#@%^&*\\";
    return kSeparators.find(c) != TextView::npos;
}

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
    if (options_.CompletionOn != 0) {
        words_.Load(wordListPath_);
    }
    return true;
}

void LineEditor::OnDestroy() {
    if (Windows().GetCapture() == Handle()) {
        Windows().ReleaseCapture();
    }
    words_.Clear();
}

void LineEditor::MakeFont() {
    platform::FontSpec spec;
    spec.face = fontFace_;
    spec.height = fontSize_;
    spec.weight = 400;
    spec.escapement = rotation_ * 900;
    spec.quality = platform::font_quality::ClearType;
    font_ = platform::Device::Current().fonts().Create(spec);
}

void LineEditor::RecreateFont(TextView face, int32_t size) {
    SetFont(face, size);
    MakeFont();
    if (Exists()) {
        MakeCaret();
        PlaceCaret();
        Repaint();
    }
}

void LineEditor::SetRotation(int32_t rotation) {
    rotation_ = ((rotation % 4) + 4) % 4;
}

bool LineEditor::MoveToRect(const KeyRect& rect) {
    if (!Exists()) {
        return false;
    }
    return Windows().Move(Handle(), rect.Covered());
}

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
    Windows().SetCaretPosition(CaretPoint(caret_));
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
    return font_ ? std::max(font_->metrics().averageCharWidth, 1) : 1;
}

int32_t LineEditor::LineHeight() const {
    return font_ ? font_->metrics().height : 0;
}

int32_t LineEditor::Extent(int32_t from, int32_t count) const {
    if (!font_ || count <= 0 || from < 0 || from >= Length(text_)) {
        return 0;
    }
    return font_->Extent(TextView(text_).substr(static_cast<size_t>(from), static_cast<size_t>(count))).cx;
}

int32_t LineEditor::UsableLength() const {
    const Rect client = ClientRect();
    return (rotation_ % 2 == 0 ? client.Width() : client.Height()) - 2;
}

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
    const int32_t remaining = Length(text_) - firstVisible_;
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
    firstVisible_ = std::clamp(first, 0, Length(text_));
    Repaint();
}

void LineEditor::UpdateView() {
    const int32_t length = Length(text_);
    const int32_t usable = UsableLength();
    const int32_t n = std::max(usable / AverageCharWidth(), 0);
    firstVisible_ = std::clamp(firstVisible_, 0, length);
    if (caret_ < firstVisible_) {
        firstVisible_ = std::max(caret_ - n, 0);
    }
    if (caret_ - firstVisible_ > 3 * n / 2) {
        firstVisible_ = caret_ - 3 * n / 2;
    }
    while (Extent(firstVisible_, caret_ - firstVisible_) > usable && firstVisible_ < length - 8) {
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
    memory.TextOut(
        origin.x, origin.y,
        TextView(text_).substr(static_cast<size_t>(firstVisible_), static_cast<size_t>(visibleCount_)));
    if (HasSelection()) {
        const int32_t start = std::clamp(std::min(selectionStart_, selectionEnd_), firstVisible_,
                                         firstVisible_ + visibleCount_);
        const int32_t end = std::clamp(std::max(selectionStart_, selectionEnd_), firstVisible_,
                                       firstVisible_ + visibleCount_);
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

void LineEditor::Insert(int32_t at, TextView text) {
    at = std::clamp(at, 0, Length(text_));
    text_.insert(static_cast<size_t>(at), text);
}

void LineEditor::Erase(int32_t from, int32_t count) {
    from = std::clamp(from, 0, Length(text_));
    count = std::clamp(count, 0, Length(text_) - from);
    text_.erase(static_cast<size_t>(from), static_cast<size_t>(count));
}

void LineEditor::ClearSelectionToCaret() {
    selectionStart_ = caret_;
    selectionEnd_ = caret_;
}

void LineEditor::DeleteSelection() {
    const int32_t start = std::min(selectionStart_, selectionEnd_);
    const int32_t end = std::max(selectionStart_, selectionEnd_);
    Erase(start, end - start);
    caret_ = start;
    selectionStart_ = start;
    selectionEnd_ = start;
}

char16_t LineEditor::ApplyCapitalRule(char16_t character, int32_t position) const {
    if (position <= 0) {
        return character;
    }
    const auto before = [this](int32_t i) { return text_[static_cast<size_t>(i)]; };
    if (before(position - 1) == kLineBreakMark) {
        return ToCapital(character);
    }
    int32_t i = position - 1;
    if (before(i) != u' ' && before(i) != kTabMark) {
        return character;
    }
    while (i >= 0 && (before(i) == u' ' || before(i) == kTabMark)) {
        --i;
    }
    if (i < 0) {
        return character;
    }
    const char16_t found = before(i);
    return found == u'.' || found == u'?' || found == u'!' ? ToCapital(character) : character;
}

void LineEditor::Type(char16_t character) {
    // A zero would end the text early wherever it is handed on.
    if (character == u'\0') {
        return;
    }
    const bool hadSelection = HasSelection();
    if (hadSelection) {
        DeleteSelection();
    }
    caret_ = std::clamp(caret_, 0, Length(text_));
    switch (character) {
    case u'\r':
        Insert(caret_++, TextView(&kLineBreakMark, 1));
        break;
    case u'\t':
        Insert(caret_++, TextView(&kTabMark, 1));
        break;
    case u'\b':
        if (!hadSelection && caret_ > 0) {
            Erase(--caret_, 1);
        }
        break;
    default: {
        const char16_t typed = ApplyCapitalRule(character, caret_);
        Insert(caret_++, TextView(&typed, 1));
        break;
    }
    }
    if (selectionStart_ < firstVisible_) {
        firstVisible_ = std::max(selectionStart_ - 8, 0);
    }
    ClearSelectionToCaret();
    // Autotext expands what the user typed before a separator the user
    // typed, never a word that the completion step has just offered.
    if (character != u'\b' && !CompletionStep()) {
        AutotextStep();
    }
    Repaint();
    TextChanged();
}

bool LineEditor::CompletionStep() {
    if (options_.CompletionOn == 0) {
        return false;
    }
    const int32_t length = Length(text_);
    if (caret_ < length && !IsCompletionSeparator(text_[static_cast<size_t>(caret_)])) {
        return false;
    }
    // No stored word is longer than the store's limit, so a longer typed
    // word never completes: the scan back stops one character past it.
    const int32_t earliest = std::max(0, caret_ - WordStore::kMaxWordLength - 1);
    int32_t start = caret_;
    while (start > earliest && !IsCompletionSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    if (caret_ - start > WordStore::kMaxWordLength) {
        return false;
    }
    const TextView typed =
        TextView(text_).substr(static_cast<size_t>(start), static_cast<size_t>(caret_ - start));
    if (static_cast<int32_t>(typed.size()) < options_.CompletionMinLength) {
        return false;
    }
    Text completion = words_.Complete(typed);
    if (completion.empty()) {
        return false;
    }
    if (options_.CompletionSpace != 0) {
        completion.push_back(u' ');
    }
    const Text rest = completion.substr(std::min(typed.size(), completion.size()));
    if (rest.empty()) {
        return false;
    }
    Insert(caret_, rest);
    selectionStart_ = caret_;
    caret_ += Length(rest);
    selectionEnd_ = caret_;
    return true;
}

void LineEditor::AutotextStep() {
    if (options_.AutotextOn == 0 || caret_ <= 1) {
        return;
    }
    const int32_t separatorAt = caret_ - 1;
    if (!IsAutotextSeparator(text_[static_cast<size_t>(separatorAt)])) {
        return;
    }
    // An abbreviation fits one line of the autotext file: the scan back
    // stops one character past the longest.
    const auto longest = static_cast<int32_t>(kMaxAutotextLine);
    const int32_t earliest = std::max(0, separatorAt - longest - 1);
    int32_t start = separatorAt;
    while (start > earliest && !IsAutotextSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    if (start == separatorAt || separatorAt - start > longest) {
        return;
    }
    const Text abbreviation =
        text_.substr(static_cast<size_t>(start), static_cast<size_t>(separatorAt - start));
    std::optional<Text> expansion = LookUpTarnAutotext(abbreviation);
    if (!expansion || expansion->empty()) {
        return;
    }
    Erase(start, separatorAt - start);
    Insert(start, *expansion);
    caret_ = start + Length(*expansion) + 1;
    ClearSelectionToCaret();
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
        if (HasSelection()) {
            const int32_t start = std::min(selectionStart_, selectionEnd_);
            DeleteSelection();
            if (start < firstVisible_) {
                firstVisible_ = std::max(start - 4, 0);
            }
        } else if (caret_ < Length(text_)) {
            Erase(caret_, 1);
        }
        Repaint();
        TextChanged();
        break;
    default:
        break;
    }
}

void LineEditor::DoMove(Move move) {
    const int32_t length = Length(text_);
    switch (move) {
    case Move::NextCharacter:
        if (caret_ < length) {
            ++caret_;
            if (caret_ > firstVisible_ + visibleCount_) {
                firstVisible_ = std::max(std::min(firstVisible_ + 8, length - 8), 0);
            }
        }
        break;
    case Move::PreviousCharacter:
        if (caret_ > 0) {
            --caret_;
            if (caret_ < firstVisible_) {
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
        caret_ = firstVisible_;
        break;
    case Move::PageForward:
        if (firstVisible_ + visibleCount_ < length) {
            firstVisible_ = std::max(firstVisible_ + visibleCount_ - 1, 0);
            caret_ = firstVisible_;
        } else {
            caret_ = length;
        }
        break;
    }
    ClearSelectionToCaret();
    Repaint();
}

void LineEditor::Copy() {
    if (HasSelection()) {
        const int32_t start = std::min(selectionStart_, selectionEnd_);
        const int32_t end = std::max(selectionStart_, selectionEnd_);
        clipText_ = text_.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
}

void LineEditor::Paste() {
    if (clipText_.empty()) {
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
    }
    const int32_t start = std::clamp(caret_, 0, Length(text_));
    Insert(start, clipText_);
    caret_ = start + Length(clipText_);
    ClearSelectionToCaret();
    if (start < firstVisible_) {
        firstVisible_ = std::max(start - 4, 0);
    }
    Repaint();
    TextChanged();
}

void LineEditor::SetSelection(int32_t start, int32_t end, bool caretAtStart) {
    const int32_t length = Length(text_);
    selectionStart_ = std::clamp(start, 0, length);
    selectionEnd_ = std::clamp(end, 0, length);
    caret_ = caretAtStart ? selectionStart_ : selectionEnd_;
    Repaint();
}

void LineEditor::AppendText(TextView text) {
    text_.append(text.substr(0, text.find(u'\0')));
    Repaint();
    TextChanged();
}

const Text& LineEditor::TextForSending() {
    for (char16_t& c : text_) {
        if (c == kLineBreakMark) {
            c = u'\r';
        } else if (c == kTabMark) {
            c = u'\t';
        }
    }
    return text_;
}

void LineEditor::OnPenDown(Point point) {
    if (pageViewOpen_) {
        return;
    }
    dragging_ = true;
    penDownPoint_ = point;
    caret_ = PositionAtPoint(point);
    ClearSelectionToCaret();
    dragAnchor_ = caret_;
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
    const int32_t length = Length(text_);
    if (beforeStart) {
        firstVisible_ = std::max(firstVisible_ - 4, 0);
        caret_ = firstVisible_;
    } else if (beyondEnd) {
        caret_ = std::min(firstVisible_ + visibleCount_, length);
        if (caret_ < length) {
            firstVisible_ = std::max(std::min(firstVisible_ + 4, length - 8), 0);
        }
    } else {
        caret_ = PositionAtPoint(point);
    }
    selectionStart_ = std::min(dragAnchor_, caret_);
    selectionEnd_ = std::max(dragAnchor_, caret_);
    Repaint();
}

void LineEditor::OnDoubleTap(Point point) {
    if (pageViewOpen_) {
        return;
    }
    SelectWordAroundCaret();
}

void LineEditor::SelectWordAroundCaret() {
    const int32_t length = Length(text_);
    int32_t start = std::clamp(caret_, 0, length);
    while (start > 0 && !IsWordSelectionSeparator(text_[static_cast<size_t>(start - 1)])) {
        --start;
    }
    int32_t end = std::clamp(caret_, 0, length);
    while (end < length && !IsWordSelectionSeparator(text_[static_cast<size_t>(end)])) {
        ++end;
    }
    if (end < length) {
        ++end;
    }
    if (end > start) {
        selectionStart_ = start;
        selectionEnd_ = end;
        caret_ = end;
        Repaint();
    }
}

} // namespace tarn
