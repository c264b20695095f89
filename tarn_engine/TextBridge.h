// The text bridge between the clipboard and the focused control of the
// program in front. Both operations put the bridge's own procedure on the
// foreground window for the time of one sent message, so that the work runs
// in that window's program: paste (3007) sends the focused control
// msg::Paste and waits 400 ms for it to finish; copy (3008) asks the focused
// control for its selection with EM_GETSEL and, when it is not empty, sends
// it msg::Copy. The foreground window's procedure is put back before either
// operation returns. Only one operation runs at a time (one saved procedure).
#pragma once

#include <cstdint>

namespace tarn_engine {

constexpr uint32_t kPasteMessage = 3007;
constexpr uint32_t kCopyMessage = 3008;
// How long the paste keeps the other program inside the bridge procedure.
constexpr uint32_t kPasteWaitMilliseconds = 400;

// Pastes the clipboard into the focused control; always 1.
int32_t SendText();
// Non-zero when the focused control copied a non-empty selection to the
// clipboard.
int32_t GetSelText();

} // namespace tarn_engine
