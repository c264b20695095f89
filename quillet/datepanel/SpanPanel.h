// The span calculator (function host mode 7): three span rows, From,
// Interval and To, each in its own units, added or subtracted by their
// totals. The spans outlive the window in the panel state.
#pragma once

#include "quillet/datepanel/DatePanelState.h"
#include "quillet/datepanel/DateRowsPanel.h"
#include "quillet/datepanel/SpanCtrl.h"

#include <array>
#include <cstdint>

namespace quillet {

class SpanPanel : public DateRowsPanel {
  public:
    SpanPanel(const SpanPanel&) = delete;
    SpanPanel& operator=(const SpanPanel&) = delete;
    static constexpr uint32_t kFromId = 1239;
    static constexpr uint32_t kIntervalId = 12310;
    static constexpr uint32_t kToId = 12311;

    SpanPanel();
    ~SpanPanel() override;

    // Where the rows are kept while the window does not exist, and whether
    // a window being made takes them back.
    void SetSaved(SpanPanelState& values, const bool& restoring) { saved_.Attach(values, restoring); }

    SpanCtrl& from() { return rows_[0]; }
    SpanCtrl& interval() { return rows_[1]; }
    SpanCtrl& to() { return rows_[2]; }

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
    SpanCtrl& Span(int32_t row) { return rows_[static_cast<size_t>(row)]; }

    std::array<SpanCtrl, kRowCount> rows_;
    SavedState<SpanPanelState> saved_;
};

} // namespace quillet
