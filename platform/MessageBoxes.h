// Message boxes. A box is answered, in this order, by the next answer that
// a script queued, by the presenter that the handheld installs to show the
// box on the device screen, or by its default button (the first one: OK or
// Yes, or the second with box_type::DefaultSecond). Every box is recorded
// with its answer.
//
// The buttons OK, OK and Cancel, and Yes and No are supported; a box asking
// for other buttons or carrying unknown type bits is refused and answers 0,
// as does a text or caption over kMaxTextLength characters.
#pragma once

#include "platform/Forward.h"
#include "platform/RecentRecords.h"
#include "platform/Text.h"
#include "platform/WindowTypes.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

namespace platform {

namespace box_type {
constexpr uint32_t Ok = 0x0;
constexpr uint32_t OkCancel = 0x1;
constexpr uint32_t YesNo = 0x4;
constexpr uint32_t IconError = 0x10;
constexpr uint32_t IconQuestion = 0x20;
constexpr uint32_t IconWarning = 0x30;
constexpr uint32_t IconInformation = 0x40;
constexpr uint32_t DefaultSecond = 0x100;
constexpr uint32_t SystemModal = 0x1000;
constexpr uint32_t TaskModal = 0x2000;
constexpr uint32_t SetForeground = 0x10000;
constexpr uint32_t TopMost = 0x40000;
} // namespace box_type

namespace box_answer {
constexpr int32_t Ok = 1;
constexpr int32_t Cancel = 2;
constexpr int32_t Yes = 6;
constexpr int32_t No = 7;
} // namespace box_answer

struct MessageBoxRecord {
    WindowHandle owner = kNoWindow;
    Text text;
    Text caption;
    uint32_t type = 0;
    int32_t answer = 0;
};

class MessageBoxes {
  public:
    static constexpr size_t kMaxTextLength = 65535;

    // Shows the box and returns the answer (a box_answer value), or 0 when
    // the box is refused.
    using Presenter = std::function<int32_t(const MessageBoxRecord& box)>;

    explicit MessageBoxes(Device& device);

    int32_t Show(WindowHandle owner, TextView text, TextView caption, uint32_t type);

    // Answers for the next boxes, in order. An answer that is not one of the
    // box's buttons is used up and the box gets its default instead.
    void QueueAnswer(int32_t answer) { answers_.push_back(answer); }
    size_t QueuedAnswers() const { return answers_.size(); }
    // A presenter answering 0 leaves the box to its default.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }

    const RecentRecords<MessageBoxRecord>& Shown() const { return shown_; }
    void ClearRecords() { shown_.clear(); }

  private:
    [[maybe_unused]] Device& device_;
    std::deque<int32_t> answers_;
    Presenter presenter_;
    RecentRecords<MessageBoxRecord> shown_;
};

} // namespace platform
