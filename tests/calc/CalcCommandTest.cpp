// quillet-calc, run in-process.
#include "tools/calc/CalcCommand.h"

#include "CalcTestSupport.h"
#include "program/Version.h"

#include <sstream>

namespace quillet::calc {
namespace {

struct CommandRun {
    int exitCode;
    std::string output;
    std::string errors;
};

// Runs the command on in-memory streams, so that the exit code, the results and the error text can
// be checked apart from each other. With no input given, standard input is empty.
CommandRun RunCommand(const std::vector<std::string>& arguments, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    int code = RunCalcCommand(arguments, in, out, err);
    return {code, out.str(), err.str()};
}

class CalcCommandTest : public CalcTest {};

TEST_F(CalcCommandTest, PrintsResultLinesInBothStyles) {
    const std::vector<std::string> expressions = {"sin(30)", "2^3^2",    "RT(3,8)", "fib(10)", "1/3",
                                                  "1/0",     "sqrt(-4)", "0.00005", "5e10"};
    std::vector<std::string> us = {"--style", "US"};
    us.insert(us.end(), expressions.begin(), expressions.end());
    // A failing expression prints its message as its own result line and leaves the exit code at
    // 0. Powers group from the right: 2^3^2 is 2^9 = 512.
    CommandRun run = RunCommand(us);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "0.5\n512\n2\n55\n0.33333333333333\nDivision error\nCalculation error\n"
                          "5.0000000000e-05\n50,000,000,000\n");

    // With no style option the decimal sign is a comma and the thousands sign a point, but the
    // exponent form keeps its decimal point.
    run = RunCommand(expressions);
    EXPECT_EQ(run.output, "0,5\n512\n2\n55\n0,33333333333333\nDivision error\nCalculation error\n"
                          "5.0000000000e-05\n50.000.000.000\n");
}

TEST_F(CalcCommandTest, OptionsChooseUnitFormatAndRawOutput) {
    EXPECT_EQ(RunCommand({"--unit", "grad", "--style=US", "tan 50"}).output, "1\n");
    EXPECT_EQ(RunCommand({"--unit=rad", "--style", "US", "sin(pi/2)", "tan 90"}).output,
              "1\n-1.995200412208\n");
    // Format 1 fixes five decimals, yet 2e11 still comes out in exponent form.
    EXPECT_EQ(RunCommand({"--format", "1", "--style", "US", "1234.5", "2e11", "1"}).output,
              "1,234.50000\n2.0000000000e+11\n1.00000\n");
    EXPECT_EQ(RunCommand({"--format", "2", "1"}).output, "1.0000000000e+00\n");
    // The raw line shows the error code, the kind and both parts: sqrt(-4) has kind 2 and
    // imaginary part 2, and a failed division leaves both parts 0.
    EXPECT_EQ(RunCommand({"--raw", "1/4", "sqrt(-4)", "1/0"}).output,
              "error=0 kind=0 re=0.25 im=0\nerror=0 kind=2 re=0 im=2\nerror=-5 kind=0 re=0 im=0\n");
    // After the bare "--" everything is an expression, so -2^2 gives -(2^2) = -4 and "--raw" is
    // evaluated and fails as one.
    EXPECT_EQ(RunCommand({"--style", "US", "--", "-2^2", "--raw"}).output, "-4\nSyntax error\n");
}

TEST_F(CalcCommandTest, ReadsStandardInputWhenNoExpressionIsGiven) {
    std::string longLine(1025, '1');
    // The carriage return is dropped before evaluation. A blank line is not skipped but gets a
    // result line of its own, so output lines stay in step with input lines.
    CommandRun run = RunCommand({"--style", "US"}, "1+1\r\n\n2*\n" + longLine + "\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, "2\nEmpty string\nSyntax error\nOverlength string\n");
}

// A bad option stops the run before anything is evaluated, even next to the valid expression 1.
// Without "--", -2^2 counts as an option, and a trailing --unit fails because its value is absent.
TEST_F(CalcCommandTest, BadOptionsAreUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--unit", "turns", "1"}, {"--format", "3", "1"}, {"--style", "UK", "1"}, {"--bogus", "1"}, {"-2^2"},
        {"1", "--unit"},
    };
    for (const auto& arguments : cases) {
        CommandRun run = RunCommand(arguments);
        EXPECT_EQ(run.exitCode, 2) << arguments[0];
        EXPECT_TRUE(run.output.empty()) << arguments[0];
        EXPECT_NE(run.errors.find("usage: quillet-calc"), std::string::npos) << arguments[0];
    }
}

TEST_F(CalcCommandTest, HelpAndVersionAnswerOnStandardOutput) {
    const struct {
        std::vector<std::string> arguments;
        std::string start;
    } cases[] = {
        {{"--help"}, "usage: quillet-calc"},
        {{"-h"}, "usage: quillet-calc"},
        {{"--style", "US", "--help", "1+1"}, "usage: quillet-calc"},
        {{"--version"}, "quillet-calc " + std::string(program::VersionText()) + "\n"},
    };
    for (const auto& test : cases) {
        CommandRun run = RunCommand(test.arguments);
        EXPECT_EQ(run.exitCode, 0) << test.arguments[0];
        EXPECT_EQ(run.output.rfind(test.start, 0), 0u) << run.output;
        EXPECT_TRUE(run.errors.empty()) << run.errors;
    }
    // After "--" it is an expression like any other.
    EXPECT_EQ(RunCommand({"--", "--help"}).output, "Syntax error\n");
}

// Counts the flushes of what it is written, and what was written at each.
class FlushRecorder : public std::stringbuf {
  public:
    std::vector<std::string> atFlush;

  protected:
    int sync() override {
        atFlush.push_back(str());
        return 0;
    }
};

TEST_F(CalcCommandTest, FlushesOnlyBeforeAReadThatWouldWait) {
    // Three lines come at once, then the reader would wait, then one more.
    std::istringstream in("1+1\n2+2\n3+3\n4+4\n");
    int readsBeforeWait = 3;
    int linesAsked = 0;
    auto pending = [&] { return linesAsked++ != readsBeforeWait; };
    FlushRecorder recorder;
    std::ostream out(&recorder);
    std::ostringstream err;
    EXPECT_EQ(RunCalcCommand({}, in, out, err, pending), 0);
    EXPECT_EQ(recorder.str(), "2\n4\n6\n8\n");
    // Once when the three answers were out and the fourth line not yet
    // there: never between lines that were waiting to be read.
    ASSERT_FALSE(recorder.atFlush.empty());
    EXPECT_EQ(recorder.atFlush.front(), "2\n4\n6\n");
    for (size_t i = 1; i < recorder.atFlush.size(); ++i) {
        EXPECT_EQ(recorder.atFlush[i], "2\n4\n6\n8\n") << "flush " << i;
    }
}

} // namespace
} // namespace quillet::calc
