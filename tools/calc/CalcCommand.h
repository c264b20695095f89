// The command-line calculator: evaluates each expression as the panel's
// equal key does and prints the result line, or the raw answer record.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace quillet::calc {

// Whether the next line of input can be read without waiting.
using InputPending = std::function<bool()>;

// Runs quillet-calc with `arguments` (without the program name). Reads
// expressions from `input` when the arguments name none. The answers are
// written in blocks; `output` is flushed only before a read that would wait
// (`pending` says false; without it, when `input` holds no buffered bytes),
// so that a person typing sees each answer at once. Returns the exit code:
// 0 (also for --help and --version), or 2 after a usage error.
int RunCalcCommand(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                   std::ostream& errors, const InputPending& pending = {});

} // namespace quillet::calc
