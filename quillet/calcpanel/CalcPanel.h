// The function host's calculator: a key panel of 45 skinned keys with the
// two-line display CalcLine as a child window named "LED". Keys type tokens
// into the expression, edit it, evaluate it with the expression engine and
// show the answer, keep a memory register, switch between an arithmetic
// and a trigonometric set of function keys, cycle the display format and
// the angle unit, send the expression or the answer through the host, and
// switch the host to its other panels.
//
// A key acts when the pen comes up on it; the digits and the edit keys also
// repeat while held (timer 4097 for the first delay, then 4098), acting at
// each tick and once more on release. A release far enough beyond the key
// to the right, down or left sends a space, a return or a backspace through
// the host instead of the key.
//
// The host configures the panel before creating its window: the key panel's
// own tables and pictures, and the host, display format, angle unit, repeat
// timing and the 57 key codes (those of the keys, then those of keys 33 to
// 44 in the trigonometric set).
#pragma once

#include "quillet/calc/AnswerDisplay.h"
#include "quillet/calc/VarTable.h"
#include "quillet/calcpanel/CalcLine.h"
#include "quillet/calcpanel/CalcState.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/KeyRepeat.h"
#include "quillet/keyboard/SavedState.h"

#include <cstdint>

namespace quillet {

class CalcPanel : public KeyPanel {
  public:
    CalcPanel(const CalcPanel&) = delete;
    CalcPanel& operator=(const CalcPanel&) = delete;
    // The function sets of keys 33 to 44.
    static constexpr uint8_t kTrigonometrySet = 0;
    static constexpr uint8_t kArithmeticSet = 1;
    static constexpr uint32_t kDisplayId = 1234;

    CalcPanel();
    ~CalcPanel() override;

    void SetHost(FunctionPanelHost* host) { host_ = host; }
    // Where the display and the format and unit are kept while the windows
    // do not exist, and whether windows being made take them back; the
    // format and unit copies start at 0.
    void SetSaved(CalcState& values, const bool& restoring);
    // 0 fixed with 15 significant digits, 1 five decimals, 2 scientific;
    // values above 2 count as 0.
    void SetDisplayFormat(uint8_t format);
    // 0 degrees, 1 radians, 2 grads; values above 2 count as 0.
    void SetAngleUnit(uint8_t unit);
    void SetRepeat(uint32_t firstDelay, uint32_t interval);
    // 57 codes; null puts back the layout's own.
    void SetKeyCodes(const int32_t* codes);
    void SetStrokes(bool on) { strokesOn_ = on; }

    uint8_t displayFormat() const { return static_cast<uint8_t>(answerDisplay_.displayFormat()); }
    uint8_t angleUnit() const { return angleUnit_; }
    uint8_t functionSet() const { return functionSet_; }
    const platform::Text& previousAnswer() const { return answerDisplay_.previousAnswer(); }
    const calc::VarSlot& answer() const { return answer_; }
    uint32_t firstDelay() const { return static_cast<uint32_t>(repeat_.delay()); }
    uint32_t repeatInterval() const { return static_cast<uint32_t>(repeat_.interval()); }
    const int32_t* keyCodes() const { return keyCodes_; }
    CalcLine& display() { return display_; }
    const CalcLine& display() const { return display_; }

    void DrawPanel(platform::DrawingContext& context) override;

  protected:
    bool OnCreate() override;
    void OnDestroy() override;
    void OnPenDown(platform::Point point) override;
    void OnPenUp(platform::Point point) override;
    void OnTimer(uint32_t id) override;

  private:
    // What a release of the key (or a repeat tick) does.
    void Act(int32_t index);
    int32_t CodeOf(int32_t index) const;
    void Evaluate();
    // The result line shows a message or an answer, and the state keeps it.
    void ShowResult(platform::TextView text, bool answer = false);
    void Send();
    void ShowAnswer(bool afterEqual);
    void SwitchFunctionSet();
    void Cycle();
    // Keys 33 to 44 show the strip of the current set; key 33 its format or
    // unit cell.
    void ApplyGlyphs();

    platform::Point penDown_;
    bool strokesOn_ = true;
    calc::VarSlot answer_;
    // The error code of the last evaluation, shown again with the answer
    // when the format changes.
    int errorCode_ = 0;
    // Keeps the display format and the previous answer.
    calc::AnswerDisplay answerDisplay_;
    KeyRepeat repeat_;
    const int32_t* keyCodes_;
    CalcLine display_;
    uint8_t angleUnit_ = 0;
    uint8_t functionSet_ = kArithmeticSet;
    FunctionPanelHost* host_ = nullptr;
    SavedState<CalcState> saved_;
};

} // namespace quillet
