// What the date and span panels share: a key panel with three rows (From,
// Interval, To) that are field controls, one of them active; the switch,
// clear, send and digit keys of the keypad around them; the row labels,
// frame and rules drawn over the keys; and the host that the panel asks to
// switch panels or to send a row's text.
//
// A key acts when the pen is lifted, after the base has shown it released.
// A switch to the alphabet or the keypad destroys this window, so nothing
// of it is touched after asking the host for one.
#pragma once

#include "platform/Color.h"
#include "platform/Text.h"
#include "quillet/datepanel/DateTimeCtrl.h"
#include "quillet/datepanel/RowsKeypad.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/SavedState.h"

#include <cstdint>

namespace quillet {

class DateRowsPanel : public KeyPanel {
  public:
    DateRowsPanel(const DateRowsPanel&) = delete;
    DateRowsPanel& operator=(const DateRowsPanel&) = delete;
    static constexpr int32_t kRowCount = 3;
    // The keys both panels have in the same places.
    static constexpr int32_t kFullScreenKeyboardKey = rows_keypad::key::FullScreenKeyboard;
    static constexpr int32_t kClearKey = rows_keypad::key::Clear;
    static constexpr int32_t kNumpadKey = rows_keypad::key::Numpad;
    static constexpr int32_t kOtherPanelKey = rows_keypad::key::OtherPanel;
    static constexpr int32_t kAlphabetKey = rows_keypad::key::Alphabet;
    static constexpr int32_t kCalculatorKey = rows_keypad::key::Calculator;
    static constexpr int32_t kSendKey = rows_keypad::key::Send;
    // The strip of the row labels and the cells of From, Interval and To.
    static constexpr int32_t kLabelStrip = 3;

    DateRowsPanel();
    ~DateRowsPanel() override;

    void SetHost(FunctionPanelHost* host) { host_ = host; }
    // The colour of the frame, the rules and the rows' borders.
    void SetBorder(platform::Color color) { border_ = color; }
    FunctionPanelHost* host() const { return host_; }
    platform::Color border() const { return border_; }

    int32_t activeRow() const { return activeRow_; }

  protected:
    // The mode key 9 switches to.
    virtual int32_t OtherPanelMode() const = 0;
    virtual DateTimeCtrl& Row(int32_t row) = 0;
    // Digit, clear and send keys go to the active row.
    virtual void AddDigit(platform::TextView digit) = 0;
    virtual void ClearField() = 0;
    virtual platform::Text RowText(int32_t row) = 0;
    // Keys past the keypad's (19 and on).
    virtual void ActOnRowKey(int32_t index) = 0;
    // Writes the rows' values into the panel state.
    virtual void Save() = 0;
    // Stores the active row into the panel state.
    virtual void StoreActiveRow(int32_t row) = 0;

    // Makes the row the active one (the others inactive) and stores it.
    void ActivateRow(int32_t row);
    // A row's rectangle in panel coordinates at the display factor.
    static platform::Rect RowRect(int32_t row);
    // The message box of a compute key.
    void ShowMessage(platform::TextView text);

    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnDoubleTap(platform::Point point) override;
    // After the key labels: the row labels, the frame and the rules.
    void DrawLabels(platform::DrawingContext& context) override;

  private:
    void Act(int32_t index);
    platform::TextView LabelOf(int32_t index) const;

    FunctionPanelHost* host_ = nullptr;
    platform::Color border_ = 0;
    int32_t activeRow_ = 0;
};

} // namespace quillet
