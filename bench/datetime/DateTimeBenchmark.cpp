// Lunar conversions in both directions over the days of 1900-2100, with and
// without the year table cache and with and without the built-in year tables
// (without both, every conversion computes new moons and the sun's
// longitude), and date arithmetic over a century.
#include "quillet/datetime/DateSettings.h"
#include "quillet/datetime/DateTime.h"
#include "quillet/datetime/LunarCalendar.h"
#include "quillet/datetime/YearTableCache.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace quillet {
namespace {

const std::vector<DateTime>& Days() {
    static const std::vector<DateTime> days = [] {
        std::vector<DateTime> all;
        for (DateTime date(1900, 1, 1); date.Year() <= 2100; date.NextDay()) {
            all.push_back(date);
        }
        // Visit the years out of order so that consecutive conversions do
        // not share a table.
        std::vector<DateTime> shuffled;
        for (std::size_t start = 0; start < 97; ++start) {
            for (std::size_t i = start; i < all.size(); i += 97) {
                shuffled.push_back(all[i]);
            }
        }
        return shuffled;
    }();
    return days;
}

// The cache and built-in table switches for one benchmark, from its
// arguments "cached" and "builtin"; the defaults again after it.
class LunarSettings {
  public:
    explicit LunarSettings(const benchmark::State& state) {
        LunarCalendar::SetYearTableCaching(state.range(0) != 0);
        LunarCalendar::SetBuiltInYearTables(state.range(1) != 0);
    }
    LunarSettings(const LunarSettings&) = delete;
    LunarSettings& operator=(const LunarSettings&) = delete;
    ~LunarSettings() { ResetDateSettings(); }
};

// With the cache; without it, reading the built-in tables; without either.
void LunarWays(benchmark::internal::Benchmark* benchmark) {
    benchmark->ArgNames({"cached", "builtin"})->Args({1, 1})->Args({0, 1})->Args({0, 0});
}

const std::vector<LunarDate>& LunarDays() {
    static const std::vector<LunarDate> lunar = [] {
        std::vector<LunarDate> all;
        for (const DateTime& date : Days()) {
            all.push_back(LunarCalendar::SolarToLunar(date));
        }
        return all;
    }();
    return lunar;
}

void SolarToLunar(benchmark::State& state) {
    const LunarSettings settings(state);
    const auto& days = Days();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarCalendar::SolarToLunar(days[index]));
        index = index + 1 == days.size() ? 0 : index + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SolarToLunar)->Apply(LunarWays);

void LunarToSolar(benchmark::State& state) {
    const LunarSettings settings(state);
    const auto& lunar = LunarDays();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(LunarCalendar::FindSolar(lunar[index]));
        index = index + 1 == lunar.size() ? 0 : index + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(LunarToSolar)->Apply(LunarWays);

// Every day from the first of the lunar range to the last, in order, made
// before the timing starts.
const std::vector<DateTime>& RangeInOrder() {
    static const std::vector<DateTime> days = [] {
        std::vector<DateTime> all;
        for (DateTime date(1900, 1, 31); date.Year() <= 2100; date.NextDay()) {
            all.push_back(date);
        }
        return all;
    }();
    return days;
}

// The conversion of every day of the range, with the year table cache on
// (warm after the first pass) and off, reading the built-in tables or not.
void WholeLunarRange(benchmark::State& state) {
    const LunarSettings settings(state);
    const auto& days = RangeInOrder();
    for (auto _ : state) {
        int leapDays = 0;
        for (const DateTime& date : days) {
            leapDays += LunarCalendar::SolarToLunar(date).Leap();
        }
        benchmark::DoNotOptimize(leapDays);
    }
    state.counters["days"] = static_cast<double>(days.size());
}
BENCHMARK(WholeLunarRange)->Apply(LunarWays)->Unit(benchmark::kMillisecond);

// The conversion back of every lunar date of the range, in order.
void WholeLunarRangeBack(benchmark::State& state) {
    static const std::vector<LunarDate> lunar = [] {
        std::vector<LunarDate> all;
        for (const DateTime& date : RangeInOrder()) {
            all.push_back(LunarCalendar::SolarToLunar(date));
        }
        return all;
    }();
    const LunarSettings settings(state);
    for (auto _ : state) {
        int found = 0;
        for (const LunarDate& date : lunar) {
            found += LunarCalendar::FindSolar(date).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["days"] = static_cast<double>(lunar.size());
}
BENCHMARK(WholeLunarRangeBack)->Apply(LunarWays)->Unit(benchmark::kMillisecond);

// The whole range with the cache emptied before each pass, its tables read
// from the built-in ones or computed.
void WholeLunarRangeColdCache(benchmark::State& state) {
    LunarCalendar::SetBuiltInYearTables(state.range(0) != 0);
    const auto& days = RangeInOrder();
    for (auto _ : state) {
        YearTableCache::ForThisThread().Clear();
        int leapDays = 0;
        for (const DateTime& date : days) {
            leapDays += LunarCalendar::SolarToLunar(date).Leap();
        }
        benchmark::DoNotOptimize(leapDays);
    }
    ResetDateSettings();
    state.counters["days"] = static_cast<double>(days.size());
}
BENCHMARK(WholeLunarRangeColdCache)->ArgName("builtin")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void AddAndSubtractACentury(benchmark::State& state) {
    constexpr std::int32_t kQuarterCenturySeconds = 25 * 365 * 86400;
    DateTime date(1950, 6, 15, 12, 30, 0);
    for (auto _ : state) {
        date.AddDays(36524);
        date.AddSeconds(kQuarterCenturySeconds);
        date.SubtractSeconds(kQuarterCenturySeconds);
        date.SubtractDays(36524);
        benchmark::DoNotOptimize(date);
    }
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(AddAndSubtractACentury);

void DaysBetweenAndWeekday(benchmark::State& state) {
    const auto& days = Days();
    const DateTime epoch(1900, 1, 1);
    std::size_t index = 0;
    for (auto _ : state) {
        const DateTime& date = days[index];
        benchmark::DoNotOptimize(date.DaysBetween(epoch) + date.Weekday());
        index = index + 1 == days.size() ? 0 : index + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DaysBetweenAndWeekday);

} // namespace
} // namespace quillet
