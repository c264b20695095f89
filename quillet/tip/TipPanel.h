// The tip calculator, the function host's mode 5: three input fields (the
// number of people, the tip in percent and the bill), a result display
// with the tip amount and the total per person, a keypad of digits and a
// decimal point that types into the active input, a clear, a compute and a
// send key, and four switch keys. The fields are CalcEdit windows; a tap on
// an input makes it the active one.
//
// An input holds at most 13 characters and one decimal point, and a lone
// "0" gives way to the first digit typed. Computing reads the inputs as
// single-precision numbers (an empty or zero number of people counts as 1
// and is shown as 1), multiplies bill and tip in single precision and
// divides by the people in double precision. The send key types a summary
// of inputs and result, its lines ended by carriage returns.
//
// The texts live in the panel state while the window does not: typing and
// computing save them, clearing does not. A window created while the host
// is re-creating its panels takes them back; any other starts afresh.
#pragma once

#include "platform/Color.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/keyboard/KeyPanel.h"
#include "quillet/keyboard/SavedState.h"
#include "quillet/tip/CalcEdit.h"
#include "quillet/tip/TipState.h"

#include <cstdint>
#include <utility>

namespace quillet {

class TipPanel : public KeyPanel {
  public:
    TipPanel(const TipPanel&) = delete;
    TipPanel& operator=(const TipPanel&) = delete;
    static constexpr uint32_t kFieldId = 1001;
    enum : int32_t { People = 0, Tip = 1, Bill = 2 };

    TipPanel();
    ~TipPanel() override;

    void SetHost(FunctionPanelHost* host) { host_ = host; }
    // Where the texts are kept while the window does not exist, and whether
    // a window being made takes them back.
    void SetSaved(TipState& values, const bool& restoring) { saved_.Attach(values, restoring); }
    void SetBorder(platform::Color color) { border_ = color; }
    platform::Color border() const { return border_; }

    const CalcEdit& result() const { return result_; }
    const CalcEdit& input(int32_t which) const;
    int32_t activeInput() const { return activeInput_; }

  protected:
    platform::LResult WindowProcedure(uint32_t message, platform::WParam wParam,
                                      platform::LParam lParam) override;
    bool OnCreate() override;
    void OnPenUp(platform::Point point) override;
    // After the keys' labels: the field labels and the frames.
    void DrawLabels(platform::DrawingContext& context) override;
    // Creates one field; false when its window could not be made.
    virtual bool CreateField(CalcEdit& field, const platform::Rect& rect);

  private:
    // The one const_cast: the changing accessor is the const one's result.
    CalcEdit& Input(int32_t which) {
        // NOLINTNEXTLINE(cppcoreguidelines-pro-type-const-cast)
        return const_cast<CalcEdit&>(std::as_const(*this).input(which));
    }
    CalcEdit& Active() { return Input(activeInput_); }
    bool CreateFields();
    void Restore();
    void StartAfresh();
    void Activate(int32_t input);
    void Type(platform::TextView label);
    void Clear();
    void Compute();
    void Send();
    void SaveInputs();
    void SaveResult();
    void DrawFieldLabels(platform::DrawingContext& context);
    void DrawFrames(platform::DrawingContext& context);

    CalcEdit result_;
    CalcEdit people_;
    CalcEdit tip_;
    CalcEdit bill_;
    int32_t activeInput_ = People;
    platform::Color border_ = 0;
    FunctionPanelHost* host_ = nullptr;
    SavedState<TipState> saved_;
};

} // namespace quillet
