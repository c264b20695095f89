#include "tools/date/DateCommand.h"

#include "program/Version.h"
#include "quillet/datetime/LunarCalendar.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace quillet {
namespace {

struct Result {
    int code;
    std::string out;
    std::string error;
};

// The streams are local, so each run's output stands apart from that of earlier runs.
Result RunCommand(std::vector<std::string_view> arguments) {
    std::ostringstream out;
    std::ostringstream error;
    int code = RunDateCommand(arguments, out, error);
    return Result{code, out.str(), error.str()};
}

TEST(DateCommand, Answers) {
    struct Case {
        std::vector<std::string_view> arguments;
        const char* out;
    };
    // The last argument of solar is the leap flag: month 7 of 2006 occurs twice, so flag 0 gives
    // July and flag 1 August. A leap month the year lacks prints none and still exits with 0.
    // Years are taken as written, so 99 is the year 99. For between, the second date is subtracted
    // from the first.
    const Case cases[] = {
        {{"solar", "2006", "7", "1", "1"}, "2006-08-24\n"},
        {{"solar", "2006", "7", "1", "0"}, "2006-07-25\n"},
        {{"solar", "2005", "3", "1", "1"}, "none\n"},
        {{"solar", "2004", "11", "1", "0"}, "2004-12-12\n"},
        {{"lunar", "2005-02-08", "2005-02-10"},
         "2005-02-08 30 12 2004 0\n2005-02-09 1 1 2005 0\n2005-02-10 2 1 2005 0\n"},
        {{"lunar", "2000-1-1"}, "2000-01-01 25 11 1999 0\n"},
        {{"lunar", "99-01-01"}, "0099-01-01 22 11 98 0\n"},
        {{"weekday", "2004", "2", "29"}, "7\n"},
        {{"weekday", "1900", "1", "1"}, "1\n"},
        {{"between", "2005", "3", "1", "2005", "2", "28"}, "1\n"},
        {{"between", "2004", "1", "1", "2005", "1", "1"}, "-366\n"},
        {{"add", "2005", "12", "31", "23", "0", "0", "86399"}, "2006-01-01 22:59:59\n"},
        {{"add", "2006", "1", "1", "0", "0", "0", "-1"}, "2005-12-31 23:59:59\n"},
        {{"add", "1", "1", "1", "0", "0", "0", "-86401"}, "0000-12-30 23:59:59\n"},
        {{"add", "1970", "1", "1", "0", "0", "0", "+2147483647"}, "2038-01-19 03:14:07\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.arguments[0] << " " << c.arguments[1]);
        Result result = RunCommand(c.arguments);
        EXPECT_EQ(result.code, 0) << result.error;
        EXPECT_EQ(result.out, c.out);
    }
}

TEST(DateCommand, TablePrintsOneEntryALine) {
    Result result = RunCommand({"table", "2006"});
    EXPECT_EQ(result.code, 0);
    std::istringstream lines(result.out);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) {
        all.push_back(line);
    }
    // The table runs from month 11 of 2005 to month 11 of 2006, which is 13 months, and the leap
    // month 7 makes it 14. The assertion also guards the index 9 below.
    ASSERT_EQ(all.size(), 14u);
    EXPECT_EQ(all.front(), "2005-12-01 11 0");
    EXPECT_EQ(all[9], "2006-08-24 7 1");
    EXPECT_EQ(all.back(), "2006-12-20 11 0");
}

TEST(DateCommand, BadArgumentsGiveUsageAndCodeTwo) {
    // Dates must exist, ranges must run forwards and numbers must be plain: 2147483648 is one past
    // the largest 32-bit count, and 02006 is refused for its leading zero. A lunar month has at
    // most 30 days, so day 31 is refused too.
    const std::vector<std::string_view> cases[] = {
        {},
        {"moon"},
        {"lunar"},
        {"lunar", "2005-02-30"},
        {"lunar", "2005/02/01"},
        {"lunar", "2005-2"},
        {"lunar", "2005-02-10", "2005-02-09"},
        {"lunar", "0-01-01"},
        {"lunar", "2005-001-01"},
        {"solar", "2006", "7", "31", "0"},
        {"solar", "2006", "13", "1", "0"},
        {"solar", "2006", "7", "1", "2"},
        {"solar", "2006", "7", "1"},
        {"table", "10000"},
        {"table", "02006"},
        {"table", "-5"},
        {"weekday", "2005", "2", "29"},
        {"weekday", "2005", "x", "1"},
        {"between", "2005", "3", "1", "2005", "2"},
        {"add", "2005", "1", "1", "24", "0", "0", "1"},
        {"add", "2005", "1", "1", "0", "0", "0", "2147483648"},
        {"add", "2005", "1", "1", "0", "0", "0", "+-1"},
        {"add", "2005", "1", "1", "0", "0", "0", "1.5"},
    };
    for (const auto& arguments : cases) {
        // The first case has no arguments, and back() on an empty vector is undefined.
        SCOPED_TRACE(arguments.empty() ? std::string_view("(none)") : arguments.back());
        Result result = RunCommand(arguments);
        EXPECT_EQ(result.code, kUsageExitCode);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.error.find("usage:"), std::string::npos);
    }
}

TEST(DateCommand, HelpAndVersionAnswerWithCodeZero) {
    const struct {
        std::vector<std::string_view> arguments;
        std::string start;
    } cases[] = {
        {{"--help"}, "usage:\n  quillet-date lunar"},
        {{"-h"}, "usage:\n  quillet-date lunar"},
        {{"--version"}, "quillet-date " + std::string(program::VersionText()) + "\n"},
    };
    for (const auto& test : cases) {
        Result result = RunCommand(test.arguments);
        EXPECT_EQ(result.code, 0) << test.arguments[0];
        EXPECT_EQ(result.out.rfind(test.start, 0), 0u) << result.out;
        EXPECT_TRUE(result.error.empty()) << result.error;
    }
    // Followed by anything else it is a usage error like any unknown command.
    EXPECT_EQ(RunCommand({"--help", "lunar"}).code, kUsageExitCode);
}

// Each line of the full range is what a conversion with freshly computed
// year tables gives for that day.
TEST(DateCommand, LunarRangeMatchesTheConversion) {
    Result result = RunCommand({"lunar", "1900-01-31", "2100-12-31"});
    ASSERT_EQ(result.code, 0);
    // The command has already run by now, so this setting touches only the expected side.
    LunarCalendar::SetYearTableCaching(false);
    std::istringstream lines(result.out);
    std::string line;
    DateTime date(1900, 1, 31);
    std::size_t count = 0;
    while (std::getline(lines, line)) {
        LunarDate lunar = LunarCalendar::SolarToLunar(date);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%04d-%02d-%02d %d %d %d %d", date.Year(), date.Month(),
                      date.Day(), lunar.Day(), lunar.Month(), lunar.Year(), lunar.Leap());
        ASSERT_EQ(line, expected);
        date.NextDay();
        ++count;
    }
    LunarCalendar::SetYearTableCaching(true);
    // The loop would also pass on output that stopped early, so the count matters: 201 years of
    // 365 days plus 49 leap days, less the 30 days before 31 January 1900.
    EXPECT_EQ(count, 73384u);
}

} // namespace
} // namespace quillet
