/*
 * Settles each message box in one call: Show checks the type bits and lengths, takes an answer
 * from the queue or else from the presenter, falls back to the default button and records the
 * result. A refused box returns before any of this, so it uses up no queued answer and leaves no
 * record.
 */
#include "platform/MessageBoxes.h"

namespace platform {

namespace {

constexpr uint32_t kButtonMask = 0xF;
constexpr uint32_t kKnownBits = kButtonMask | 0xF0 | box_type::DefaultSecond | box_type::SystemModal |
                                box_type::TaskModal | box_type::SetForeground | box_type::TopMost;

bool IsAnswerOf(uint32_t buttons, int32_t answer) {
    switch (buttons) {
    case box_type::Ok:
        return answer == box_answer::Ok;
    case box_type::OkCancel:
        return answer == box_answer::Ok || answer == box_answer::Cancel;
    case box_type::YesNo:
        return answer == box_answer::Yes || answer == box_answer::No;
    default:
        return false;
    }
}

// Looks only at the button and default bits: 0x124 is YesNo, IconQuestion and DefaultSecond, so
// the answer is No, 7.
int32_t DefaultAnswer(uint32_t type) {
    bool second = (type & box_type::DefaultSecond) != 0;
    switch (type & kButtonMask) {
    case box_type::OkCancel:
        return second ? box_answer::Cancel : box_answer::Ok;
    case box_type::YesNo:
        return second ? box_answer::No : box_answer::Yes;
    default:
        return box_answer::Ok;
    }
}

} // namespace

MessageBoxes::MessageBoxes(Device& device) : device_(device) {}

int32_t MessageBoxes::Show(WindowHandle owner, TextView text, TextView caption, uint32_t type) {
    uint32_t buttons = type & kButtonMask;
    uint32_t icon = type & 0xF0;
    bool supported = (type & ~kKnownBits) == 0 &&
                     (buttons == box_type::Ok || buttons == box_type::OkCancel || buttons == box_type::YesNo);
    // icon is a multiple of 0x10 here, so 0 to 0x40 pass and 0x50 or more is refused.
    supported = supported && icon <= box_type::IconInformation;
    supported = supported && !(buttons == box_type::Ok && (type & box_type::DefaultSecond));
    if (!supported || text.size() > kMaxTextLength || caption.size() > kMaxTextLength) {
        return 0;
    }
    MessageBoxRecord box{owner, Text(text), Text(caption), type, 0};
    if (!answers_.empty()) {
        int32_t queued = answers_.front();
        answers_.pop_front();
        if (IsAnswerOf(buttons, queued)) {
            box.answer = queued;
        }
    } else if (presenter_) {
        int32_t shown = presenter_(box);
        if (IsAnswerOf(buttons, shown)) {
            box.answer = shown;
        }
    }
    // No button has the value 0, so 0 still means unanswered, also after a queued or presented
    // answer that did not fit.
    if (box.answer == 0) {
        box.answer = DefaultAnswer(type);
    }
    shown_.push_back(box);
    return box.answer;
}

} // namespace platform
