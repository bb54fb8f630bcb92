#include "Clock.h"

#include <gtest/gtest.h>

namespace gapeaks {
namespace {

TEST(Clock, SeedIsATimeOfDay)
{
    EXPECT_LT(MillisecondsSinceMidnightUtc(), 86400000u);
}

} // namespace
} // namespace gapeaks
