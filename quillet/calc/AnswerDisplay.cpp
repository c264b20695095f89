/*
 * Turns a calculation result into the text to show, and remembers that text with its number style
 * as the previous answer. Errors, complex results and out-of-range values return early, leaving
 * shownAnswer_ false and the previous answer untouched.
 */
#include "quillet/calc/AnswerDisplay.h"

#include <cmath>

namespace quillet::calc {

using platform::Text;

Text AnswerDisplay::ShowAnswer(int errorCode, const VarSlot& answer, bool afterEqual) {
    shownAnswer_ = false;
    if (errorCode != 0) {
        return ResultText::ErrorMessage(errorCode);
    }
    if (answer.kind == VarKind::Complex) {
        return u"Calculation error";
    }
    double value = answer.real;
    double magnitude = std::fabs(value);
    // 2e11 switches to scientific at once, 0.00005 only after equal, and zero does not switch. The
    // format is a member, so the switch outlasts this call.
    if (magnitude > 1e11 || (afterEqual && value != 0.0 && magnitude < 0.0001)) {
        displayFormat_ = kScientific;
    }
    Text text;
    if (displayFormat_ == kFixed15) {
        text = ResultText::FormatFixed15(value);
    } else {
        text = ResultText::FormatResult(value, displayFormat_);
        if (text == ResultText::kOutOfRange) {
            return text;
        }
    }
    if (displayFormat_ != kScientific) {
        if (numberStyle_ == u"European") {
            text = ResultText::GroupDigits(text, u',', u'.');
        } else if (numberStyle_ == u"US") {
            text = ResultText::GroupDigits(text, u'.', u',');
        }
    }
    previousAnswer_ = text;
    previousAnswerStyle_ = numberStyle_;
    shownAnswer_ = true;
    return text;
}

} // namespace quillet::calc
