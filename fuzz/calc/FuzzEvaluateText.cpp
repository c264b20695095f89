// Feeds arbitrary UTF-8 text to the calculator engine and its result texts.
#include "quillet/calc/AnswerDisplay.h"
#include "quillet/calc/CalcModule.h"
#include "quillet/calc/ExprEngine.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillet::calc;
    CalcModule& module = CalcModule::Get();
    module.Reset();
    module.termLimit = 256; // keeps fnSum(x,x,1,1e9) from running for ever
    Evaluation evaluation;
    ExprEngine::EvaluateText(platform::FromUtf8({reinterpret_cast<const char*>(data), size}), evaluation);
    AnswerDisplay display(u"European");
    display.ShowAnswer(evaluation.errorCode, evaluation.value, true);
    return 0;
}
