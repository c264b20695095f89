#include "quillet/datepanel/DateRowsPanel.h"

#include "platform/Device.h"
#include "platform/MessageBoxes.h"
#include "platform/WindowManager.h"
#include "quillet/keyboard/KeyboardContext.h"

#include <algorithm>
#include <array>

namespace quillet {

using platform::Point;
using platform::Rect;
using platform::TextView;

namespace {

struct RowLabel {
    int32_t cell{};
    Rect rect; // in the 240 x 80 design, drawn inclusive of right and bottom
};

// In the order From, Interval, To. The cells are places in the label strip, not row numbers, so
// the strip needs at least 8 cells for all three labels to appear.
constexpr std::array<RowLabel, 3> kRowLabels = {{
    {3, {21, 0, 46, 13}},
    {7, {21, 27, 121, 40}},
    {5, {21, 53, 46, 66}},
}};

constexpr std::array<Rect, DateRowsPanel::kRowCount> kRowRects = {{
    {20, 13, 168, 28},
    {20, 40, 168, 54},
    {20, 66, 168, 80},
}};

// The tops of the three rows (13, 40, 66) and of the two lower label bands (27, 53).
constexpr std::array<int32_t, 5> kRuleRows = {13, 27, 40, 53, 66};

} // namespace

DateRowsPanel::DateRowsPanel() = default;
DateRowsPanel::~DateRowsPanel() = default;

Rect DateRowsPanel::RowRect(int32_t row) {
    return Scaled(kRowRects.at(static_cast<size_t>(std::clamp(row, 0, kRowCount - 1))));
}

void DateRowsPanel::ActivateRow(int32_t row) {
    activeRow_ = std::clamp(row, 0, kRowCount - 1);
    // Rows whose state stays the same are told as well, since Activate() also marks the row fresh
    // and redraws it.
    for (int32_t i = 0; i < kRowCount; ++i) {
        Row(i).Activate(i == activeRow_);
    }
    StoreActiveRow(activeRow_);
}

void DateRowsPanel::ShowMessage(TextView text) {
    platform::Device::Current().boxes().Show(Handle(), text, u"", platform::box_type::Ok);
}

platform::LResult DateRowsPanel::WindowProcedure(uint32_t message, platform::WParam wParam,
                                                 platform::LParam lParam) {
    if (message == DateTimeCtrl::kTappedMessage) {
        const auto tapped = static_cast<platform::WindowHandle>(wParam);
        for (int32_t row = 0; row < kRowCount; ++row) {
            // An empty handle is refused so that it cannot match a row that has no window.
            if (tapped != platform::kNoWindow && Row(row).Handle() == tapped) {
                ActivateRow(row);
                break;
            }
        }
        return 0;
    }
    return KeyPanel::WindowProcedure(message, wParam, lParam);
}

void DateRowsPanel::OnPenDown(Point point) {
    // A second press while a key is held is ignored, so the release acts on the key pressed first.
    if (PressedKey() != kNoKey) {
        return;
    }
    KeyPanel::OnPenDown(point);
}

// Counts as an ordinary press, so two quick taps on a digit key enter it twice.
void DateRowsPanel::OnDoubleTap(Point point) {
    OnPenDown(point);
}

void DateRowsPanel::OnPenUp(Point point) {
    // The index is read before the base class handles the release. Act() comes last because a
    // panel switch may destroy this window.
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    KeyPanel::OnPenUp(point);
    Act(index);
}

TextView DateRowsPanel::LabelOf(int32_t index) const {
    if (!IsKey(index) || keys()[static_cast<size_t>(index)].label == nullptr) {
        return {};
    }
    return TextView(keys()[static_cast<size_t>(index)].label);
}

void DateRowsPanel::Act(int32_t index) {
    int32_t mode = 0;
    switch (index) {
    case kFullScreenKeyboardKey:
        mode = panel_mode::FullScreenKeyboard;
        break;
    case kNumpadKey:
        mode = panel_mode::Numpad;
        break;
    case kAlphabetKey:
        mode = panel_mode::Alphabet;
        break;
    case kCalculatorKey:
        mode = panel_mode::Calculator;
        break;
    case kOtherPanelKey:
        mode = OtherPanelMode();
        break;
    default:
        break;
    }
    // Mode 0 stands for no switch. Without a host a switch key does nothing, but it still ends
    // here and is not tried as another kind of key.
    if (mode != 0) {
        if (host_ != nullptr) {
            // Modes 3 and 4 destroy this window: nothing of it is touched after.
            host_->SetMode(mode);
        }
        return;
    }
    if (index == kClearKey) {
        ClearField();
        Save();
        return;
    }
    if (index == kSendKey) {
        const platform::Text text = RowText(activeRow_);
        if (!text.empty() && host_ != nullptr) {
            host_->SendText(text);
        }
        return;
    }
    // Digits are recognised by their label, not their index. In the date panel the keys "+/-" and
    // "." fail this test, and as keys 16 and 17 they also fail the next one, so they have no
    // effect.
    const TextView label = LabelOf(index);
    if (label.size() == 1 && label[0] >= u'0' && label[0] <= u'9') {
        AddDigit(label);
        Save();
        return;
    }
    if (index > kSendKey) {
        ActOnRowKey(index);
    }
}

void DateRowsPanel::DrawLabels(platform::DrawingContext& context) {
    KeyPanel::DrawLabels(context);
    if (kLabelStrip < stripCount() && strip(kLabelStrip).bitmap() != nullptr && frameCount(kLabelStrip) > 0) {
        const skin::SkinImage& image = strip(kLabelStrip);
        const int32_t cells = frameCount(kLabelStrip);
        const int32_t cellWidth = image.width() / cells;
        for (const RowLabel& label : kRowLabels) {
            if (label.cell >= cells) {
                continue;
            }
            const Rect rect = Scaled(label.rect);
            const int32_t x = rect.left + 1;
            const int32_t y = rect.top + (rect.bottom - rect.top + 1 - image.height()) / 2;
            // The cell is cut at the right end of its rectangle, so that a
            // wide picture never covers the key beside it.
            const int32_t width = std::min(cellWidth, rect.right + 1 - x);
            const int32_t sourceX = image.width() * label.cell / cells;
            context.TransparentBlt({x, y, x + width, y + image.height()}, *image.bitmap(),
                                   {sourceX, 0, sourceX + width, image.height()}, platform::kMagenta);
        }
    }
    platform::DrawingContext::StateSaver saver(context);
    const int32_t line = ScaledLine();
    context.SetPen({platform::PenStyle::Solid, line, border_});
    // A frame line wider than one pixel is moved down by half its width.
    const int32_t v = line / 2;
    const std::array<Point, 4> frame = {
        {{0, v}, {Scaled(167), v}, {Scaled(167), Scaled(79) + v}, {0, Scaled(79) + v}}};
    context.Polyline(frame);
    for (int32_t y : kRuleRows) {
        context.MoveTo({Scaled(20), Scaled(y)});
        context.LineTo({Scaled(167), Scaled(y)});
    }
}

} // namespace quillet
