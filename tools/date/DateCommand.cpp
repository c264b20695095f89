/*
 * Takes a command word and its arguments, checks them all and writes the answers as plain text
 * lines. RunDateCommand picks the handler and passes it the arguments after the command word. Each
 * handler first checks the argument count, then turns texts into numbers or dates with the Parse
 * functions, which return an empty optional for anything malformed or out of range. Any such
 * failure goes through Usage before the handler has written output, so a refused command leaves
 * the output stream untouched. The calendar work itself is done by DateTime and LunarCalendar.
 */
#include "tools/date/DateCommand.h"

#include "program/Version.h"
#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarCalendar.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace quillet {

namespace {

constexpr const char* kUsage = "usage:\n"
                               "  quillet-date lunar YYYY-MM-DD [YYYY-MM-DD]\n"
                               "  quillet-date solar Y M D LEAP\n"
                               "  quillet-date table Y\n"
                               "  quillet-date weekday Y M D\n"
                               "  quillet-date between Y M D Y M D\n"
                               "  quillet-date add Y M D h m s SECONDS\n"
                               "  quillet-date --help | --version\n";

// Years are written with one to four digits.
constexpr std::size_t kMaximumYearDigits = 4;

// Whole decimal text, optionally signed, within [low, high].
std::optional<std::int64_t> ParseNumber(std::string_view text, std::int64_t low, std::int64_t high,
                                        bool allowSign = false) {
    // Unless allowSign is set, a leading sign is refused here, because from_chars would accept a
    // minus by itself.
    if (text.empty() || (!allowSign && (text[0] == '-' || text[0] == '+'))) {
        return std::nullopt;
    }
    // from_chars does not accept a plus, so it is removed first. What follows must not be a minus,
    // or "+-5" would be read as -5.
    if (text[0] == '+') {
        text.remove_prefix(1);
        if (text.empty() || text[0] == '-') {
            return std::nullopt;
        }
    }
    std::int64_t value = 0;
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses trailing characters, as in "12x", and the status covers text without
    // digits and numbers too large for 64 bits.
    if (status != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

// The length is checked apart from the value, since leading zeros do not change the value: "0024"
// is year 24, but "00024" is refused.
std::optional<std::int32_t> ParseYear(std::string_view text) {
    if (text.size() > kMaximumYearDigits) {
        return std::nullopt;
    }
    auto year = ParseNumber(text, 1, 9999);
    return year ? std::optional<std::int32_t>(static_cast<std::int32_t>(*year)) : std::nullopt;
}

// Year, month and day, refused unless the day exists.
std::optional<DateTime> ParseDate(std::string_view yearText, std::string_view monthText,
                                  std::string_view dayText) {
    // Month and year must both be known before the day is parsed, because they set its upper limit
    // through MonthLength. The length checks refuse padded texts such as "007", which the number
    // ranges alone would let through.
    auto year = ParseYear(yearText);
    auto month = ParseNumber(monthText, 1, 12);
    if (!year || !month || monthText.size() > 2) {
        return std::nullopt;
    }
    auto day = ParseNumber(dayText, 1, DateTime::MonthLength(*year, static_cast<std::int32_t>(*month)));
    if (!day || dayText.size() > 2) {
        return std::nullopt;
    }
    return DateTime(*year, static_cast<std::int32_t>(*month), static_cast<std::int32_t>(*day));
}

// YYYY-MM-DD, the year possibly shorter.
std::optional<DateTime> ParseDashedDate(std::string_view text) {
    // For "2024-02-10" the dashes are found at 4 and 7, giving "2024", "02" and "10". A third dash
    // stays in the day text and a leading dash leaves the year empty, so ParseDate refuses both.
    std::size_t first = text.find('-');
    std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
    if (second == std::string_view::npos) {
        return std::nullopt;
    }
    return ParseDate(text.substr(0, first), text.substr(first + 1, second - first - 1),
                     text.substr(second + 1));
}

std::string YearText(std::int32_t year) {
    char buffer[16];
    // The minus is written separately so that four digits follow it: -5 gives "-0005", where
    // "%04d" would give "-005". Widening to long long before negating keeps the smallest 32-bit
    // value from overflowing.
    if (year < 0) {
        std::snprintf(buffer, sizeof buffer, "-%04lld", -static_cast<long long>(year));
    } else {
        std::snprintf(buffer, sizeof buffer, "%04d", year);
    }
    return buffer;
}

// Year 5, month 3, day 9 gives "0005-03-09", a form that ParseDashedDate can read back.
std::string DateText(std::int32_t year, std::int32_t month, std::int32_t day) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "-%02d-%02d", month, day);
    return YearText(year) + buffer;
}

std::string DateText(const DateTime& date) {
    return DateText(date.Year(), date.Month(), date.Day());
}

std::string DateTimeText(const DateTime& date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, " %02d:%02d:%02d", date.Hour(), date.Minute(), date.Second());
    return DateText(date) + buffer;
}

// Returns the exit code so that a handler can report a problem and leave in one statement.
int Usage(std::ostream& error, std::string_view problem) {
    error << "quillet-date: " << problem << "\n" << kUsage;
    return kUsageExitCode;
}

int RunLunar(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    if (arguments.size() != 1 && arguments.size() != 2) {
        return Usage(error, "lunar takes one or two dates");
    }
    auto first = ParseDashedDate(arguments[0]);
    // A single date becomes a range whose two ends are equal, so the loop below runs once.
    auto last = arguments.size() == 2 ? ParseDashedDate(arguments[1]) : first;
    if (!first || !last) {
        return Usage(error, "a date is not YYYY-MM-DD");
    }
    // The loop stops only when it meets the last date exactly. Starting after that date, it would
    // step away from it and never meet it.
    if (first->IsLaterThan(*last)) {
        return Usage(error, "the range ends before it starts");
    }
    std::string line;
    // The end test stands after the write and before NextDay, so the last day is included and the
    // date is never moved past it. Each line holds the solar date, then the lunar day, month, year
    // and leap value, in that order.
    for (DateTime date = *first;; date.NextDay()) {
        LunarDate lunar = LunarCalendar::SolarToLunar(date);
        line = DateText(date);
        line += ' ' + std::to_string(lunar.Day()) + ' ' + std::to_string(lunar.Month()) + ' ' +
                std::to_string(lunar.Year()) + ' ' + std::to_string(lunar.Leap()) + '\n';
        out << line;
        if (date == *last) {
            break;
        }
    }
    return 0;
}

int RunSolar(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    if (arguments.size() != 4) {
        return Usage(error, "solar takes Y M D LEAP");
    }
    auto year = ParseYear(arguments[0]);
    auto month = ParseNumber(arguments[1], 1, 12);
    // Lunar days are accepted up to 30 here; whether the given month really has that day is left
    // to FindSolar.
    auto day = ParseNumber(arguments[2], 1, 30);
    auto leap = ParseNumber(arguments[3], 0, 1);
    if (!year || !month || !day || !leap) {
        return Usage(error, "bad lunar date");
    }
    LunarDate lunar(*year, static_cast<std::int32_t>(*month), static_cast<std::int32_t>(*day),
                    static_cast<std::int32_t>(*leap));
    auto date = LunarCalendar::FindSolar(lunar);
    // A lunar date without a solar match is an answer, not a usage error: it prints "none" and the
    // exit code stays 0.
    out << (date ? DateText(*date) : std::string("none")) << '\n';
    return 0;
}

int RunTable(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    // The count is tested before arguments[0] is read. A wrong count and a bad year both end up as
    // an empty optional and share one message.
    auto year = arguments.size() == 1 ? ParseYear(arguments[0]) : std::nullopt;
    if (!year) {
        return Usage(error, "table takes a year");
    }
    YearTable table = LunarCalendar::LunarYearTable(*year);
    for (int i = 0; i < table.count; ++i) {
        const YearTable::Entry& entry = table[i];
        // The year printed is the one stored in the entry, not the one asked for.
        out << DateText(entry.year, entry.month, entry.day) << ' ' << entry.lunarMonth << ' ' << entry.leap
            << '\n';
    }
    return 0;
}

int RunWeekday(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    // As in RunTable, the count guards the indexing, and a date that does not exist gets the same
    // message as a wrong count.
    auto date = arguments.size() == 3 ? ParseDate(arguments[0], arguments[1], arguments[2]) : std::nullopt;
    if (!date) {
        return Usage(error, "weekday takes Y M D");
    }
    out << date->Weekday() << '\n';
    return 0;
}

int RunBetween(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    if (arguments.size() != 6) {
        return Usage(error, "between takes Y M D Y M D");
    }
    // The first date on the command line is the one DaysBetween is called on, the second is its
    // argument. Their order in time is not checked, so a pair given the other way round is not
    // refused.
    auto later = ParseDate(arguments[0], arguments[1], arguments[2]);
    auto earlier = ParseDate(arguments[3], arguments[4], arguments[5]);
    if (!later || !earlier) {
        return Usage(error, "bad date");
    }
    out << later->DaysBetween(*earlier) << '\n';
    return 0;
}

int RunAdd(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    if (arguments.size() != 7) {
        return Usage(error, "add takes Y M D h m s SECONDS");
    }
    auto date = ParseDate(arguments[0], arguments[1], arguments[2]);
    auto hour = ParseNumber(arguments[3], 0, 23);
    auto minute = ParseNumber(arguments[4], 0, 59);
    auto second = ParseNumber(arguments[5], 0, 59);
    // The only number that may carry a sign, so "-90" and "+90" are both accepted. The limits are
    // those of a 32-bit integer, which makes the cast for AddSeconds below lossless.
    auto seconds = ParseNumber(arguments[6], INT32_MIN, INT32_MAX, true);
    if (!date || !hour || !minute || !second || !seconds) {
        return Usage(error, "bad date, time or count of seconds");
    }
    // ParseDate yields only a day, so a new DateTime is built from its parts together with the
    // time before the seconds are added.
    DateTime moved(date->Year(), date->Month(), date->Day(), static_cast<std::int32_t>(*hour),
                   static_cast<std::int32_t>(*minute), static_cast<std::int32_t>(*second));
    moved.AddSeconds(static_cast<std::int32_t>(*seconds));
    out << DateTimeText(moved) << '\n';
    return 0;
}

} // namespace

int RunDateCommand(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& error) {
    if (arguments.empty()) {
        return Usage(error, "no command");
    }
    std::string_view command = arguments[0];
    // Taking the arguments from index 1 needs at least one element, which the check for an empty
    // command line has ensured.
    std::span<const std::string_view> rest = arguments.subspan(1);
    // Help and version count only when they stand alone. With further arguments they match no
    // command below and end as an unknown command with exit code 2.
    if ((command == "--help" || command == "-h") && rest.empty()) {
        out << kUsage;
        return 0;
    }
    if (command == "--version" && rest.empty()) {
        out << program::VersionLine("quillet-date");
        return 0;
    }
    if (command == "lunar") {
        return RunLunar(rest, out, error);
    }
    if (command == "solar") {
        return RunSolar(rest, out, error);
    }
    if (command == "table") {
        return RunTable(rest, out, error);
    }
    if (command == "weekday") {
        return RunWeekday(rest, out, error);
    }
    if (command == "between") {
        return RunBetween(rest, out, error);
    }
    if (command == "add") {
        return RunAdd(rest, out, error);
    }
    return Usage(error, "unknown command");
}

} // namespace quillet
