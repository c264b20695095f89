// The texts that pass between the calculator's display and its engine. The
// display keeps the expression in display form: the typographic signs
// U+00D7, U+00F7 and U+2212, roots as an index followed by U+221A and "(",
// "pi", "exp" for a power of ten and "[ans]" for the previous answer. The
// engine reads plain operators, roots as RT(index,radicand) calls, explicit
// multiplication signs and numbers with "." as the only decimal point.
//
// Shown answers follow the number style: "European" writes a decimal comma
// and group points, "US" a decimal point and group commas; scientific texts
// are never grouped. The answer key and memory recall give the engine the
// plain number (group characters removed, the decimal comma a point).
#pragma once

#include "platform/Text.h"

namespace quillet {

class EngineText {
  public:
    // The engine's reading of a display-form text: signs, roots, implicit
    // products, leading zeros of decimals and the digits of pi.
    static platform::Text ToEngineText(platform::TextView display);

    // A shown number without its group characters and with "." as its
    // decimal point. Texts with an exponent, and texts of any other style,
    // are returned as they are.
    static platform::Text PlainNumber(platform::TextView shown, platform::TextView numberStyle);

    // What "[ans]" stands for in the engine text: the plain number, an
    // exponent "e+N" written as "*10^N" and "e-N" as "*10^(-N)". A number
    // with an exponent or a sign is put in parentheses, so that the
    // operators around it take it whole (1/Ans, 3*Ans).
    static platform::Text AnswerForEngine(platform::TextView previousAnswer, platform::TextView numberStyle);

    // Every "[ans]" of an engine text replaced by `answer`.
    static platform::Text SubstituteAnswer(platform::TextView engineText, platform::TextView answer);

    // The characters memory recall types, one token each: the plain number
    // in display form, with an exponent written "expN" or "exp(-N)" and
    // whatever follows its digits dropped; in parentheses, as for the
    // answer, when it has an exponent or a sign.
    static platform::Text RecallText(platform::TextView memory, platform::TextView numberStyle);

    // The text from the first "e" that is followed by `minus` or "+" and
    // then a digit becomes "exp" and the digits, or "exp(-", the digits and
    // ")"; the rest is dropped. False when there is no such exponent.
    static bool RewriteExponent(platform::Text& text, char16_t minus);
};

} // namespace quillet
