/*
 * Runs the calculator's keys: the pen or the repeat timer picks a key, Act passes its code to the
 * display and then does what the key itself calls for. Evaluate takes the expression from the
 * display, has the engine compute it and keeps value and error code, from which ShowAnswer can
 * write the result again in another format. Function set, display format and angle unit together
 * decide key codes and pictures, so ApplyGlyphs has to follow a change to them. Results and cycled
 * settings go into the saved record as they are shown, the expression when the window is
 * destroyed.
 */
#include "quillet/calcpanel/CalcPanel.h"

#include "platform/Device.h"
#include "platform/DrawingContext.h"
#include "platform/Messages.h"
#include "platform/WindowManager.h"
#include "quillet/calc/ExprEngine.h"
#include "quillet/calcpanel/CalcLayout.h"
#include "quillet/calcpanel/EngineText.h"
#include "quillet/keyboard/KeyboardContext.h"
#include "quillet/keyboard/StrokeGesture.h"
#include "skin/SkinFile.h"

#include <algorithm>
#include <limits>

namespace quillet {

using platform::Point;
using platform::Text;

namespace {

// Brings a setting into the range 0 to 2 that the format and the unit share; 3 or more becomes 0.
uint8_t ThreeWay(uint8_t value) {
    return value > 2 ? 0 : value;
}

// Caps the value first, as an unsigned number above the int32_t maximum would not fit the signed
// type.
int32_t ToInterval(uint32_t milliseconds) {
    return static_cast<int32_t>(std::min<uint32_t>(milliseconds, std::numeric_limits<int32_t>::max()));
}

} // namespace

CalcPanel::CalcPanel() : keyCodes_(calc_layout::KeyCodes()) {}

// Sets the format and unit in the record to 0, whatever they were; Cycle and ShowAnswer write them
// later.
void CalcPanel::SetSaved(CalcState& values, const bool& restoring) {
    saved_.Attach(values, restoring);
    values.DisplayFormat = 0;
    values.AngleUnit = 0;
}

CalcPanel::~CalcPanel() {
    // The display is a child window: end both while the members are whole.
    Destroy();
}

// Changes the setting and the key picture only. Unlike Cycle, it neither rewrites a result already
// shown nor touches the saved record.
void CalcPanel::SetDisplayFormat(uint8_t format) {
    answerDisplay_.setDisplayFormat(ThreeWay(format));
    ApplyGlyphs();
}

void CalcPanel::SetAngleUnit(uint8_t unit) {
    angleUnit_ = ThreeWay(unit);
    ApplyGlyphs();
}

// Passes the present on state back in, so only the two times change.
void CalcPanel::SetRepeat(uint32_t firstDelay, uint32_t interval) {
    repeat_.Set(repeat_.on(), ToInterval(firstDelay), ToInterval(interval));
}

// A table given here needs all kKeyCodeCount entries, since CodeOf reads up to index 56. Null
// brings back the built-in table.
void CalcPanel::SetKeyCodes(const int32_t* codes) {
    keyCodes_ = codes != nullptr ? codes : calc_layout::KeyCodes();
}

void CalcPanel::ApplyGlyphs() {
    const std::span<KeyRecord> table = keys();
    const uint8_t strip =
        functionSet_ == kArithmeticSet ? calc_layout::kArithmeticStrip : calc_layout::kTrigonometryStrip;
    for (KeyRecord& key : table) {
        // Tests for both strips, so the same loop switches in either direction; keys with other
        // strips keep theirs.
        if (key.glyph.strip == calc_layout::kArithmeticStrip ||
            key.glyph.strip == calc_layout::kTrigonometryStrip) {
            key.glyph.strip = strip;
        }
    }
    if (calc_layout::kCycleKey < keyCount()) {
        // Key 33 shows the setting that it would cycle in the present set: scientific format, 2,
        // gives frame 11 + 2 = 13.
        const uint8_t value = functionSet_ == kArithmeticSet ? displayFormat() : angleUnit_;
        table[calc_layout::kCycleKey].glyph.frame = static_cast<uint8_t>(calc_layout::kCycleFrame + value);
    }
}

bool CalcPanel::OnCreate() {
    const skin::Preferences& preferences = ModulePreferences();
    answerDisplay_.setNumberStyle(preferences.NumberStyle);
    ApplyGlyphs();
    // The order matters: Initialise empties the display, so the saved contents are restored after
    // it, and both come before the window is made. Restore also brings back the style the saved
    // result was written in, apart from the style set here for new answers.
    display_.Initialise();
    display_.SetNumberStyle(preferences.NumberStyle);
    if (saved_.restoring()) {
        display_.Restore(saved_.values());
    }
    display_.SetBorderColor(skin::SkinColour(u"LED_border", preferences.SkinName));
    display_.Create(u"LED", platform::style::Child | platform::style::Visible, Scaled({20, 0, 132, 33}),
                    Handle(), kDisplayId);
    return true;
}

void CalcPanel::OnDestroy() {
    display_.StoreExpression(saved_.values());
    KeyPanel::OnDestroy();
}

// The base panel is drawn first, so that the border lines lie on top of it; the saver puts the
// context's state back afterwards.
void CalcPanel::DrawPanel(platform::DrawingContext& context) {
    KeyPanel::DrawPanel(context);
    platform::DrawingContext::StateSaver saver(context);
    platform::Pen pen;
    pen.width = ScaledLine();
    pen.color = skin::SkinColour(u"Date_Time_border", ModulePreferences().SkinName);
    context.SetPen(pen);
    context.MoveTo({0, 0});
    context.LineTo({Scaled(167), 0});
    context.MoveTo({0, Scaled(80) - 1});
    context.LineTo({Scaled(20) - 1, Scaled(80) - 1});
}

int32_t CalcPanel::CodeOf(int32_t index) const {
    if (functionSet_ == kTrigonometrySet && index >= calc_layout::kFirstDualKey &&
        index <= calc_layout::kLastDualKey) {
        // Key 33 reads entry 33 - 33 + 45 = 45 and key 44 reads entry 56, the last one.
        return keyCodes_[index - calc_layout::kFirstDualKey + calc_layout::kKeyCount];
    }
    return keyCodes_[index];
}

// A key already held makes a further pen-down count for nothing. The starting point is kept
// because OnPenUp needs it to tell a stroke from a tap. PressedKey is asked again after the base
// call, which is where the key gets pressed.
void CalcPanel::OnPenDown(Point point) {
    if (PressedKey() != kNoKey) {
        return;
    }
    penDown_ = point;
    KeyPanel::OnPenDown(point);
    if (repeat_.on() != 0 && PressedKey() != kNoKey && calc_layout::Repeats(PressedKey())) {
        repeat_.Start(Handle());
    }
}

void CalcPanel::OnTimer(uint32_t id) {
    if (id != repeat_timer::FirstDelay && id != repeat_timer::Repeat) {
        return;
    }
    // The end of the first delay acts too, then hands over to the ticks.
    repeat_.OnTimer(Handle(), id);
    // With no key held any more, a tick has no effect.
    if (IsKey(PressedKey())) {
        Act(PressedKey());
    }
}

void CalcPanel::OnPenUp(Point point) {
    // Read before any call to KeyPanel::OnPenUp, which lets the key go.
    const int32_t index = PressedKey();
    if (!IsKey(index)) {
        return;
    }
    repeat_.Stop(Handle());
    const StrokeDirection direction = strokesOn_ ? StrokeOf(index, penDown_, point) : StrokeDirection::None;
    // An upward stroke counts as a plain tap here; the other directions send their stroke key in
    // place of the key's own action.
    if (direction != StrokeDirection::Up && direction != StrokeDirection::None) {
        KeyPanel::OnPenUp(point);
        SendStrokeKey(direction, host_);
        return;
    }
    // 0 stands for a key that switches no mode. The four mode keys return below without reaching
    // Act, so the display gets no code from them.
    int32_t mode = 0;
    switch (index) {
    case calc_layout::key::FullScreenKeyboard:
        mode = panel_mode::FullScreenKeyboard;
        break;
    case calc_layout::key::Numpad:
        mode = panel_mode::Numpad;
        break;
    case calc_layout::key::Alphabet:
        mode = panel_mode::Alphabet;
        break;
    case calc_layout::key::Tip:
        mode = panel_mode::Tip;
        break;
    default:
        break;
    }
    if (mode != 0) {
        // Switching may destroy this window: the key is let go first.
        KeyPanel::OnPenUp(point);
        if (host_ != nullptr) {
            host_->SetMode(mode);
        }
        return;
    }
    Act(index);
    KeyPanel::OnPenUp(point);
}

void CalcPanel::Act(int32_t index) {
    if (index < 0 || index >= calc_layout::kKeyCount) {
        return;
    }
    // Comes first, so that the steps below see the display as the key has left it: Equal evaluates
    // and Send reads the updated state.
    display_.KeyCode(CodeOf(index));
    switch (index) {
    case calc_layout::key::Send:
        Send();
        break;
    case calc_layout::key::FunctionSet:
        SwitchFunctionSet();
        Invalidate(false);
        break;
    case calc_layout::key::Cycle:
        Cycle();
        Invalidate(false);
        break;
    // The display has done all the work for these, and the result line is left standing.
    case calc_layout::key::MemoryStore:
    case calc_layout::key::MemoryRecall:
    case calc_layout::key::MemoryClear:
        break;
    case calc_layout::key::ClearAll:
        answer_.Clear();
        break;
    case calc_layout::key::Equal:
        Evaluate();
        break;
    default:
        // Other keys, the caret keys included, blank the result line, so an old result does not
        // stand under an expression being edited.
        ShowResult(u"");
        break;
    }
}

void CalcPanel::Evaluate() {
    Text text = display_.EngineText();
    // Replaced before the length test, because the inserted answer can make the text longer than
    // what was typed.
    if (text.find(u"[ans]") != Text::npos) {
        text = EngineText::SubstituteAnswer(
            text, EngineText::AnswerForEngine(answerDisplay_.previousAnswer(),
                                              answerDisplay_.previousAnswerStyle()));
    }
    if (text.size() > calc::ExprEngine::kBufferLength) {
        ShowResult(u"Overlength string");
        return;
    }
    if (text.empty()) {
        ShowResult(u"Empty string");
        return;
    }
    calc::Evaluation evaluation;
    evaluation.angleUnit = angleUnit_;
    // Reached only with a text to evaluate: the two messages above return early and leave the last
    // value and error code as they were.
    answer_.Clear();
    calc::ExprEngine::EvaluateText(text, evaluation);
    answer_ = evaluation.value;
    errorCode_ = evaluation.errorCode;
    ShowAnswer(true);
}

void CalcPanel::ShowAnswer(bool afterEqual) {
    // Formatting can itself change the display format, so the format is compared before and after.
    const int before = answerDisplay_.displayFormat();
    const Text text = answerDisplay_.ShowAnswer(errorCode_, answer_, afterEqual);
    if (answerDisplay_.displayFormat() != before) {
        // The automatic switch to scientific shows on the format key and is
        // kept like a cycled format.
        saved_.values().DisplayFormat = displayFormat();
        ApplyGlyphs();
        // In the trigonometric set this key shows the angle unit, so its picture has not changed.
        if (functionSet_ == kArithmeticSet) {
            RedrawKey(calc_layout::kCycleKey, false);
        }
    }
    ShowResult(text, answerDisplay_.shownAnswer());
}

void CalcPanel::ShowResult(platform::TextView text, bool answer) {
    if (answer) {
        display_.SetAnswer(text);
    } else {
        display_.SetResult(text);
    }
    CalcState& saved = saved_.values();
    // Read back from the display rather than taken from the arguments, since the display adds the
    // style and does not count an empty text as an answer.
    saved.ResultText = display_.resultText();
    saved.ResultIsAnswer = display_.resultIsAnswer();
    saved.ResultStyle = display_.resultStyle();
}

void CalcPanel::Send() {
    Text text;
    if (display_.selectedLine() == CalcLine::ResultLine) {
        // A message is no answer: nothing goes to the document then.
        if (display_.resultIsAnswer() || display_.resultText().empty()) {
            text = u"=" + display_.resultText();
        }
    } else {
        text = display_.EngineText();
    }
    if (!text.empty() && host_ != nullptr) {
        host_->SendText(text);
    }
}

void CalcPanel::SwitchFunctionSet() {
    functionSet_ = functionSet_ == kArithmeticSet ? kTrigonometrySet : kArithmeticSet;
    ApplyGlyphs();
}

// Steps the setting of the present function set, 0 to 1 to 2 and back to 0. A result on show is
// then written anew from the kept value; nothing is evaluated again, even after a change of angle
// unit.
void CalcPanel::Cycle() {
    if (functionSet_ == kArithmeticSet) {
        answerDisplay_.setDisplayFormat((answerDisplay_.displayFormat() + 1) % 3);
    } else {
        angleUnit_ = static_cast<uint8_t>((angleUnit_ + 1) % 3);
    }
    ApplyGlyphs();
    CalcState& saved = saved_.values();
    saved.DisplayFormat = displayFormat();
    saved.AngleUnit = angleUnit_;
    if (!display_.resultText().empty()) {
        ShowAnswer(false);
    }
}

} // namespace quillet
