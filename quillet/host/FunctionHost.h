// The SIP window's function host (identifier 0x1111, window name
// "TempWnd"): a plain window of the panel's size that holds the four
// function panels, the calculator (mode 2), the tip calculator (5), the date
// calculator (6) and the span calculator (7), and shows one of them.
//
// Each panel window is configured from the skin and the preferences and
// created the first time its mode is shown while the host's window exists;
// switching among the four only hides and shows their windows, so a panel
// keeps its values until the host's window is destroyed (which destroys the
// four). A panel created while PanelState's Recreating is set restores its
// values from the panel state; one created by SetMode starts afresh. The
// host's window itself is made only by the SIP window, which sets Mode and
// Recreating first: it then shows the tip, date or span panel when Mode
// names one, else the calculator. A settings reload makes the host's window
// again without the user leaving it: every panel whose window it had then
// restores its values when it is next shown, not only the one shown first.
//
// Modes 1, 3 and 4 go to the SIP window: 1 starts the full-screen keyboard,
// 3 and 4 show the alphabet or the keypad and so destroy the host's window.
// The panels' results reach the application through the callback the SIP
// window hands over, which is never reference-counted.
#pragma once

#include "platform/SoftInputPanel.h"
#include "platform/Window.h"
#include "quillet/calcpanel/CalcPanel.h"
#include "quillet/datepanel/DatePanel.h"
#include "quillet/datepanel/SpanPanel.h"
#include "quillet/keyboard/FunctionPanelHost.h"
#include "quillet/keyboard/KeyTable.h"
#include "quillet/keyboard/PanelSwitcher.h"
#include "quillet/tip/TipPanel.h"

#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace quillet {

class FunctionHost : public platform::Window, public FunctionPanelHost {
  public:
    FunctionHost(const FunctionHost&) = delete;
    FunctionHost& operator=(const FunctionHost&) = delete;
    static constexpr uint32_t kPanelId = 0x1111;

    FunctionHost();
    ~FunctionHost() override;

    // The SIP window, asked for modes 1, 3 and 4.
    void SetSwitcher(PanelSwitcher* switcher) { switcher_ = switcher; }
    void AttachCallback(platform::IIMCallback* callback) { callback_ = callback; }
    platform::IIMCallback* callback() const { return callback_; }

    // Before the SIP window makes the host's window again for a settings
    // reload: the panels it has keep their values over it.
    void KeepPanelsOverReload() { reloading_ = true; }

    void SetMode(int32_t mode) override;
    void SendText(platform::TextView text) override;
    void SendSpace() override { SendPair(0x20); }
    void SendReturn() override { SendPair(0x0D); }
    void SendBackspace() override { SendPair(0x08); }

    const SpanPanel& span() const { return span_; }
    const DatePanel& date() const { return date_; }
    const TipPanel& tip() const { return tip_; }
    const CalcPanel& calc() const { return calc_; }

  protected:
    bool OnCreate() override;
    void OnDestroy() override;

  private:
    // Shows the panel of a mode of 2, 5, 6 or 7, creating its window when
    // it has none; 1 when every picture loaded (0 for other modes).
    int32_t ShowFunctionPanel(int32_t mode);
    int32_t CreateCalc();
    // The tip, date and span panels: keys, pictures, border and label font,
    // then the window; the layout's result when the window was made, else 0.
    template <typename Panel>
    int32_t CreateBordered(Panel& panel, KeyTable& table, const char16_t* background, const char16_t* border,
                           std::span<const char16_t* const> strips, std::span<const char16_t* const> faces);
    int32_t CreateTip();
    int32_t CreateDate();
    int32_t CreateSpan();
    bool CreatePanelWindow(KeyPanel& panel);
    // The panels by mode, in the order the host destroys their windows.
    std::array<std::pair<int32_t, KeyPanel*>, 4> Panels();
    void HidePanels();
    void SendPair(char16_t code);

    SpanPanel span_;
    DatePanel date_;
    TipPanel tip_;
    CalcPanel calc_;
    platform::IIMCallback* callback_ = nullptr;
    PanelSwitcher* switcher_ = nullptr;
    bool reloading_ = false;
    // Modes whose panels restore their values at their next creation.
    std::array<bool, 8> restorePending_{};
};

} // namespace quillet
