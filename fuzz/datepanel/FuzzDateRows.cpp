// Any sequence of digits, taps, clears, unit changes, calendar switches and
// reads on a date row and a span row: each byte is one action.
#include "platform/Device.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "quillet/datepanel/DateCtrl.h"
#include "quillet/datepanel/DatePanel.h"
#include "quillet/datepanel/SpanCtrl.h"
#include "quillet/host/ModuleState.h"

namespace {

struct Rows {
    platform::Device device;
    platform::Window parent;
    quillet::DateCtrl date;
    quillet::SpanCtrl span;

    Rows() {
        device.MakeCurrent();
        quillet::ResetModuleState();
        parent.Create(u"Parent", platform::style::Popup | platform::style::Visible, {0, 240, 240, 320},
                      platform::kNoWindow, 0);
        date.CreateRow({20, 13, 168, 28}, parent.Handle(), 1236, 1, 0);
        span.CreateRow({20, 40, 168, 54}, parent.Handle(), 1237, 1, 0);
    }
};

Rows* rows = nullptr;

} // namespace

// The device and its fonts are made before the first input, so that what
// the host's font lookup keeps is not taken for a leak of an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rows = new Rows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rows->date.ShowGregorian(quillet::DateTime(2005, 3, 5, 8, 7, 0));
    rows->span.SetValue(quillet::TimeSpan());
    for (size_t i = 0; i < size; ++i) {
        const uint8_t action = data[i];
        const char16_t digit[2] = {static_cast<char16_t>(u'0' + action % 10), 0};
        switch (action >> 4) {
        case 0:
            rows->date.AddDigit(digit);
            break;
        case 1:
            rows->span.AddDigit(digit);
            break;
        case 2:
            rows->date.Tap({static_cast<int32_t>((action & 15) * 10), 7});
            break;
        case 3:
            rows->span.Tap({static_cast<int32_t>((action & 15) * 10), 7});
            break;
        case 4:
            rows->date.ClearCurrentField();
            break;
        case 5:
            rows->span.ClearCurrentField();
            break;
        case 6:
            rows->span.NextUnit();
            break;
        case 7:
            rows->date.ToggleCalendar();
            break;
        case 8:
            rows->date.GetGregorian();
            break;
        case 9:
            rows->date.GetLunar();
            break;
        case 10:
            rows->span.SetValue(rows->span.GetValue());
            break;
        case 11:
            rows->date.SetToday(action & 1);
            break;
        default: {
            quillet::DateTime moved = rows->date.GetGregorian();
            quillet::MoveDateTime(moved, rows->span.GetValue().TotalSeconds());
            rows->date.ShowGregorian(moved);
            break;
        }
        }
    }
    (void)rows->date.RowText();
    (void)rows->span.RowText();
    return 0;
}
