/*
 * Turns command-line words into options and expressions, then sends each expression through the
 * engine and writes one answer line for it. Options are parsed completely before anything is
 * evaluated, so an option placed after an expression still applies to it. Without expressions on
 * the command line, standard input is read line by line until it ends. Each expression gets its
 * own evaluation and display objects, so no result or format change passes from one to the next.
 * Errors in an expression are part of its answer line and leave the exit code at 0; only a bad
 * option gives 2.
 */
#include "tools/calc/CalcCommand.h"

#include "platform/Text.h"
#include "program/Version.h"
#include "quillet/calc/AnswerDisplay.h"
#include "quillet/calc/ExprEngine.h"

#include <cstdio>
#include <istream>
#include <optional>
#include <ostream>

namespace quillet::calc {
namespace {

constexpr const char* kUsage =
    "usage: quillet-calc [--unit deg|rad|grad] [--format 0|1|2] [--style European|US] [--raw] [--]\n"
    "                    [EXPRESSION...]\n"
    "       quillet-calc --help | --version\n"
    "Evaluates each EXPRESSION, or each line of standard input when none is given.\n";

// The initial values are what a run without options uses. ParseOptions overwrites them in order,
// so the last of several repeated options wins.
struct Options {
    int angleUnit = kDegrees;
    int displayFormat = kFixed15;
    std::string numberStyle = "European";
    bool raw = false;
    bool help = false;
    bool version = false;
    std::vector<std::string> expressions;
};

std::optional<int> ParseUnit(const std::string& value) {
    if (value == "deg") {
        return kDegrees;
    }
    if (value == "rad") {
        return kRadians;
    }
    if (value == "grad") {
        return kGrads;
    }
    return std::nullopt;
}

std::optional<int> ParseFormat(const std::string& value) {
    if (value == "0" || value == "1" || value == "2") {
        // The text is known to be one digit here, so subtracting '0' gives its number: "2" becomes
        // 2.
        return value[0] - '0';
    }
    return std::nullopt;
}

// Fills `options`; returns a message for the first bad option, or empty.
std::string ParseOptions(const std::vector<std::string>& arguments, Options& options) {
    bool optionsEnded = false;
    for (std::size_t index = 0; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        // An empty argument counts as an expression, which also keeps argument[0] from being read
        // on an empty string. An expression that begins with a minus, such as -5+3, is taken for
        // an option unless "--" comes before it.
        if (optionsEnded || argument.empty() || argument[0] != '-') {
            options.expressions.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (argument == "--raw") {
            options.raw = true;
            continue;
        }
        if (argument == "--help" || argument == "-h") {
            options.help = true;
            continue;
        }
        if (argument == "--version") {
            options.version = true;
            continue;
        }
        std::string name = argument;
        std::string value;
        bool hasValue = false;
        // Both spellings end up in name and value: "--unit=rad" is split at the equals sign, while
        // "--unit rad" borrows the next argument. The borrowed argument is not consumed yet,
        // because the name may still turn out to be unknown.
        if (std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
            hasValue = true;
        } else if (index + 1 < arguments.size()) {
            value = arguments[index + 1];
            hasValue = true;
        }
        // The name is checked before the value, so an unknown option in last place is reported as
        // unknown and not as lacking a value.
        if (name != "--unit" && name != "--format" && name != "--style") {
            return "unknown option " + argument;
        }
        if (!hasValue) {
            return "option " + name + " needs a value";
        }
        // Only the two-word spelling used up the next argument; skipping it here keeps "rad" from
        // being read again as an expression.
        if (argument.find('=') == std::string::npos) {
            ++index;
        }
        if (name == "--unit") {
            std::optional<int> unit = ParseUnit(value);
            if (!unit) {
                return "bad unit " + value;
            }
            options.angleUnit = *unit;
        } else if (name == "--format") {
            std::optional<int> format = ParseFormat(value);
            if (!format) {
                return "bad format " + value;
            }
            options.displayFormat = *format;
        } else {
            if (value != "European" && value != "US") {
                return "bad style " + value;
            }
            options.numberStyle = value;
        }
    }
    return {};
}

std::string RawAnswer(int errorCode, const VarSlot& answer) {
    char line[128];
    // Seventeen significant digits are enough to read a double back exactly.
    std::snprintf(line, sizeof line, "error=%d kind=%d re=%.17g im=%.17g", errorCode,
                  static_cast<int>(answer.kind), answer.real, answer.imaginary);
    return line;
}

// One expression through the equal key's steps.
std::string Evaluate(const std::string& expression, const Options& options) {
    platform::Text text = platform::FromUtf8(expression);
    // The length is measured after conversion, not in UTF-8 bytes, and a text of exactly
    // kBufferLength still passes. This message and the one for empty text appear with --raw as
    // well.
    if (text.size() > ExprEngine::kBufferLength) {
        return "Overlength string";
    }
    if (text.empty()) {
        return "Empty string";
    }
    Evaluation evaluation;
    evaluation.angleUnit = options.angleUnit;
    ExprEngine::EvaluateText(text, evaluation);
    if (options.raw) {
        return RawAnswer(evaluation.errorCode, evaluation.value);
    }
    // Each line starts from the chosen format; a switch to scientific
    // format lasts for that line only.
    AnswerDisplay display(platform::FromUtf8(options.numberStyle));
    display.setDisplayFormat(options.displayFormat);
    return platform::ToUtf8(display.ShowAnswer(evaluation.errorCode, evaluation.value, true));
}

} // namespace

int RunCalcCommand(const std::vector<std::string>& arguments, std::istream& input, std::ostream& output,
                   std::ostream& errors, const InputPending& pending) {
    Options options;
    // A bad option anywhere on the line is reported even when --help was given too.
    if (std::string problem = ParseOptions(arguments, options); !problem.empty()) {
        errors << "quillet-calc: " << problem << "\n" << kUsage;
        return 2;
    }
    if (options.help) {
        output << kUsage;
        return 0;
    }
    if (options.version) {
        output << program::VersionLine("quillet-calc");
        return 0;
    }
    if (!options.expressions.empty()) {
        for (const std::string& expression : options.expressions) {
            output << Evaluate(expression, options) << '\n';
        }
        return 0;
    }
    // pending answers the opposite question, so its result is negated. Without it, in_avail
    // decides: zero or a negative count both mean that no buffered characters are known to be
    // ready.
    auto wouldWait = [&] { return pending ? !pending() : input.rdbuf()->in_avail() <= 0; };
    std::string line;
    for (;;) {
        // The flush must come before getline, since getline may block while earlier answers still
        // sit in the buffer.
        if (wouldWait()) {
            output.flush();
        }
        // A last line without a line end is still evaluated; the loop ends when nothing more can
        // be read.
        if (!std::getline(input, line)) {
            break;
        }
        // getline removes only the line feed, so text with CR LF line ends would otherwise hand a
        // carriage return to the engine.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        output << Evaluate(line, options) << '\n';
    }
    output.flush();
    return 0;
}

} // namespace quillet::calc
