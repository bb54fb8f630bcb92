#include "Clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace gapeaks {
namespace {

// The UTC time of day in milliseconds, read the long way: the calendar
// fields of the system time, as gmtime gives them.
std::int64_t UtcMillisecondsOfDay()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm fields{};
    gmtime_r(&now.tv_sec, &fields);
    return ((fields.tm_hour * 60 + fields.tm_min) * 60 + fields.tm_sec) * std::int64_t{1000} +
           now.tv_nsec / 1'000'000;
}

TEST(Clock, SeedIsTheUtcTimeOfDayInMilliseconds)
{
    // A local zone five hours and 45 minutes off UTC: a seed from local time
    // would be that far off, and one from whole seconds up to a second behind.
    setenv("TZ", "XXX-5:45", 1);
    tzset();
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::int64_t before = UtcMillisecondsOfDay();
        const std::int64_t seed = MillisecondsSinceMidnightUtc();
        const std::int64_t after = UtcMillisecondsOfDay();
        if (after < before) {
            continue; // midnight passed in between: try again
        }
        EXPECT_GE(seed, before);
        EXPECT_LE(seed, after);
        return;
    }
    FAIL() << "midnight kept passing";
}

} // namespace
} // namespace gapeaks
