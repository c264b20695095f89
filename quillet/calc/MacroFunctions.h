// The macros: functions of several comma-separated arguments, computed
// while macros are expanded and replaced by their values. Each macro is
// known by its position in `kMacroNames`, which is also the search order.
#pragma once

#include "platform/Text.h"

#include <array>
#include <vector>

namespace quillet::calc {

class MacroFunctions {
  public:
    static constexpr int kMacroCount = 37;
    static constexpr int kRootMacro = 0; // RT, rewritten rather than computed
    static const std::array<platform::TextView, kMacroCount> kMacroNames;

    // The value of macro `number` over `argumentText` (the text between its
    // parentheses). On error it raises the code and returns 0.
    static double Value(int number, platform::TextView argumentText);

    // Cuts `argumentText` at the commas outside all parentheses. A `)` that
    // takes the depth below zero raises the macro syntax error.
    static bool SplitArguments(platform::TextView argumentText, std::vector<platform::Text>& arguments);
};

} // namespace quillet::calc
