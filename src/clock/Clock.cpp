#include "Clock.h"

#include <chrono>

namespace gapeaks {

std::uint32_t MillisecondsSinceMidnightUtc()
{
    using namespace std::chrono;
    // system_clock counts UTC days of exactly 86400 s, so the remainder of a
    // day is the UTC time of day.
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch());
    const auto sinceMidnight = sinceEpoch - floor<days>(sinceEpoch);
    return static_cast<std::uint32_t>(sinceMidnight.count());
}

} // namespace gapeaks
