// A span row: days, hours, minutes and seconds, each number followed by its
// unit letter ("0d0h0m0s"). The row has its own unit mode: whatever span it
// is given is shown in the units of that mode, and the next unit hides the
// largest unit still shown and gives its room to the numbers left.
//
// Digits append to the current number up to its capacity; the days field
// keeps its digits when it is entered again, the others start anew.
#pragma once

#include "platform/Color.h"
#include "quillet/datepanel/DateTimeCtrl.h"
#include "quillet/datetime/TimeSpan.h"

#include <cstdint>

namespace quillet {

class SpanCtrl : public DateTimeCtrl {
  public:
    SpanCtrl(const SpanCtrl&) = delete;
    SpanCtrl& operator=(const SpanCtrl&) = delete;
    static constexpr int32_t kFieldCount = 8;

    SpanCtrl();
    ~SpanCtrl() override;

    // Configures the fields for the display factor, creates the window and
    // shows a zero span in unit mode 0.
    bool CreateRow(const platform::Rect& rect, platform::WindowHandle parent, uint32_t id, double factor,
                   platform::Color border);

    // Shows the span's total in this row's unit mode.
    void SetValue(const TimeSpan& span);
    // A saved row back: the row takes the span's unit mode, then its value.
    void Restore(const TimeSpan& span);
    // The shown numbers (a number field that does not read keeps its amount)
    // in this row's unit mode.
    TimeSpan GetValue();
    void NextUnit();
    // One digit "0".."9" into the current number; anything else is ignored.
    void AddDigit(platform::TextView key);
    // The shown numbers with their unit words: "26 hours, 3 minutes, 4 seconds";
    // an emptied field gives the amount it keeps.
    platform::Text RowText() const;

    uint8_t unitMode() const { return span_.UnitMode(); }
    const TimeSpan& heldSpan() const { return span_; }

  private:
    TimeSpan span_;
};

} // namespace quillet
