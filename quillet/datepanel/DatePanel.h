// The date calculator (function host mode 6): two date rows, From and To,
// each in the Gregorian or the lunar calendar, and the Interval span between
// them. Its compute keys work out whichever of the three is asked for from
// the other two; the rows' values outlive the window in the panel state.
#pragma once

#include "quillet/datepanel/DateCtrl.h"
#include "quillet/datepanel/DatePanelState.h"
#include "quillet/datepanel/DateRowsPanel.h"
#include "quillet/datepanel/SpanCtrl.h"
#include "quillet/datetime/DateTime.h"

#include <cstdint>

namespace quillet {

class DatePanel : public DateRowsPanel {
  public:
    DatePanel(const DatePanel&) = delete;
    DatePanel& operator=(const DatePanel&) = delete;
    // The child identifiers of the rows.
    static constexpr uint32_t kFromId = 1236;
    static constexpr uint32_t kIntervalId = 1237;
    static constexpr uint32_t kToId = 1238;

    DatePanel();
    ~DatePanel() override;

    // Where the rows are kept while the window does not exist, and whether
    // a window being made takes them back.
    void SetSaved(DatePanelState& values, const bool& restoring) { saved_.Attach(values, restoring); }

    DateCtrl& from() { return from_; }
    SpanCtrl& interval() { return interval_; }
    DateCtrl& to() { return to_; }
    bool fromLunar() const { return fromLunar_; }
    bool toLunar() const { return toLunar_; }

  protected:
    bool OnCreate() override;
    void OnDestroy() override;

    int32_t OtherPanelMode() const override;
    DateTimeCtrl& Row(int32_t row) override;
    void AddDigit(platform::TextView digit) override;
    void ClearField() override;
    platform::Text RowText(int32_t row) override;
    void ActOnRowKey(int32_t index) override;
    void Save() override;
    void StoreActiveRow(int32_t row) override;

  private:
    // The row's date in the Gregorian calendar.
    static DateTime GregorianOf(DateCtrl& row, bool lunar);
    static void Show(DateCtrl& row, bool lunar, const DateTime& date);
    void SwitchCalendar(int32_t key, DateCtrl& row, bool& lunar);
    void SetCalendarImage(int32_t key, bool lunar);
    void ComputeFrom();
    void ComputeInterval();
    void ComputeTo();

    DateCtrl from_;
    SpanCtrl interval_;
    DateCtrl to_;
    bool fromLunar_ = false;
    bool toLunar_ = false;
    SavedState<DatePanelState> saved_;
};

// Moves the date by a signed number of seconds, the whole count however
// large (the date stops at the ends of its range).
void MoveDateTime(DateTime& date, int64_t seconds);

} // namespace quillet
