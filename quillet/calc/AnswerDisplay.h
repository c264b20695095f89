// The text logic of the calculator's result line: turns the engine's error
// code and answer record into the text shown, switches the display format
// to scientific when a value would not read well in fixed notation, and
// keeps the last real answer's text as the previous answer, together with
// the number style it was written in (the style may change before Ans is
// used, and the text must still be read the way it was written).
#pragma once

#include "platform/Text.h"
#include "quillet/calc/ResultText.h"
#include "quillet/calc/VarTable.h"

namespace quillet::calc {

class AnswerDisplay {
  public:
    // `numberStyle` is the preference text: "European", "US" or anything
    // else for no grouping.
    explicit AnswerDisplay(platform::Text numberStyle = u"European") : numberStyle_(std::move(numberStyle)) {}

    // The result text for `errorCode` and `answer`. `afterEqual` is set after
    // the equal key and clear when only the format changed; it also lets
    // small values switch to scientific format.
    platform::Text ShowAnswer(int errorCode, const VarSlot& answer, bool afterEqual);
    // Whether the last ShowAnswer gave a number rather than a message.
    bool shownAnswer() const { return shownAnswer_; }

    int displayFormat() const { return displayFormat_; }
    void setDisplayFormat(int format) { displayFormat_ = format; }
    const platform::Text& previousAnswer() const { return previousAnswer_; }
    const platform::Text& previousAnswerStyle() const { return previousAnswerStyle_; }
    const platform::Text& numberStyle() const { return numberStyle_; }
    void setNumberStyle(platform::Text style) { numberStyle_ = std::move(style); }

  private:
    int displayFormat_ = kFixed15;
    platform::Text previousAnswer_ = u"0";
    // "0" reads the same in every style.
    platform::Text previousAnswerStyle_;
    platform::Text numberStyle_;
    bool shownAnswer_ = false;
};

} // namespace quillet::calc
