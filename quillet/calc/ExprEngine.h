// The calculator's expression engine: one line of text in, one complex
// answer out. The text is rewritten in steps — macro calls replaced by their
// values, the rest re-spaced into lower-case tokens, the tokens reordered
// into postfix text — and the postfix text is evaluated on a value stack.
// A whole evaluation carries the tokens from step to step as a list, each
// looked up once, rather than writing and splitting the token and postfix
// texts that the single steps below give.
//
// Inside the engine errors are not returned: every step first looks at
// CalcModule's error code, does nothing while it is set, and sets it on
// failure; the first error wins. A user of the engine gives the angle unit
// and takes the value and the error through an Evaluation and never touches
// those registers.
#pragma once

#include "platform/Text.h"
#include "quillet/calc/CalcModule.h"
#include "quillet/calc/CalcValue.h"
#include "quillet/calc/VarTable.h"

#include <cstddef>

namespace quillet::calc {

// One evaluation: the angle unit goes in, the answer record and the error
// code (0 for none) come out.
struct Evaluation {
    int angleUnit = kDegrees;
    VarSlot value;
    int errorCode = 0;
};

class ExprEngine {
  public:
    // The longest text the engine works on, before and after macro
    // expansion; a longer one is an "Out of range error".
    static constexpr std::size_t kBufferLength = 1024;

    // The whole evaluation of `text` in the evaluation's angle unit, with no
    // error pending before it; the answer record `VVV` is cleared first and
    // holds the value after, as the evaluation does.
    static void EvaluateText(platform::TextView text, Evaluation& evaluation);

    // The same on the engine's registers: the angle unit and error code of
    // CalcModule as they stand. While an error is pending it returns the
    // answer record unchanged.
    static VarSlot EvaluateText(platform::TextView text);

    // Expands, tokenizes, reorders and evaluates `text` without touching the
    // answer record, as macro arguments are evaluated. False on error.
    static bool EvaluateExpression(platform::TextView text, CalcValue& value);

    // Replaces every macro call by its value (RT calls by a root expression).
    static bool ExpandMacros(platform::Text& text);

    // Validates the text and rewrites it as lower-case tokens, each followed
    // by one space but the last.
    static bool Tokenize(platform::Text& text);

    // Rewrites token text as postfix text. Parentheses stay in the output:
    // the evaluator uses them to delimit operand groups.
    static bool ToPostfix(platform::Text& text);

    // The value of postfix text: the bottom entry of the value stack, or 0.
    static CalcValue EvaluatePostfix(platform::TextView postfix);

    // The binding level 0 to 7 of a token.
    static int Precedence(platform::TextView token);
};

} // namespace quillet::calc
