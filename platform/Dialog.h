// A modal dialog: a top-level window that its program runs until the
// dialog ends, with a result.
//
// The device has no nested message loops, so running a dialog modally does
// not block the caller: Shell::RunModal creates the window, sends it
// OnInitDialog and returns, and the program stays loaded while the dialog
// lives. EndDialog destroys the window; the shell then deletes the dialog
// object and ends the program with the dialog's result as its exit code.
#pragma once

#include "platform/Window.h"

#include <cstdint>

namespace platform {

class Dialog : public Window {
  public:
    // Destroys the window; the result is kept for the shell.
    void EndDialog(int32_t result);
    int32_t Result() const { return result_; }
    bool Ended() const { return ended_; }

  protected:
    friend class Shell;
    // Runs once the window exists, before it is shown. True gives the focus
    // to the dialog's first control (the dialog itself when it has none);
    // false means the dialog has set the focus itself.
    virtual bool OnInitDialog() { return true; }
    LResult WindowProcedure(uint32_t message, WParam wParam, LParam lParam) override;

  private:
    int32_t result_ = 0;
    bool ended_ = false;
};

} // namespace platform
