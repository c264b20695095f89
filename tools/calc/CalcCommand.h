// The command-line calculator: evaluates each expression as the panel's
// equal key does and prints the result line, or the raw answer record.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace quillet::calc {

// Runs quillet-calc with `arguments` (without the program name). Reads
// expressions from `input` when the arguments name none. Returns the exit
// code: 0, or 2 after a usage error.
int RunCalcCommand(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                   std::ostream& errors);

} // namespace quillet::calc
