// Shared helpers of the calculator tests: a fixture that resets the
// engine's module-wide values and a one-call evaluation.
#pragma once

#include "platform/Text.h"
#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ExprEngine.h"

#include <gtest/gtest.h>
#include <string>

namespace quillet::calc {

struct Outcome {
    int error = 0;
    VarSlot answer;
};

inline Outcome EvaluateIn(const std::string& text, int unit = kDegrees) {
    Evaluation evaluation;
    evaluation.angleUnit = unit;
    ExprEngine::EvaluateText(platform::FromUtf8(text), evaluation);
    return {evaluation.errorCode, evaluation.value};
}

class CalcTest : public ::testing::Test {
  protected:
    void SetUp() override { CalcModule::Get().Reset(); }
    void TearDown() override { CalcModule::Get().Reset(); }
};

} // namespace quillet::calc
