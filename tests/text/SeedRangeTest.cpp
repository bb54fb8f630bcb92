/*
 * Checks ReadSeedRange through one table of texts, each paired with the range it must give or the
 * exact message it must be refused with. Because the expected value is a variant, a case passes
 * only if both the kind of result and its content agree.
 */
#include "SeedRange.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {
namespace {

struct RangeCase
{
    std::string_view text;
    std::variant<SeedRange, std::string> expected;
};

void PrintTo(const RangeCase& c, std::ostream* out)
{
    *out << '\'' << c.text << '\'';
}

class SeedRanges : public testing::TestWithParam<RangeCase>
{
};

TEST_P(SeedRanges, AreReadOrRefusedWithTheirProblem)
{
    EXPECT_EQ(ReadSeedRange(GetParam().text), GetParam().expected);
}

const std::string NotASeed = " is not a decimal integer from 0 to 4294967295";

// The text is split at its first colon, so '1:2:3' has FIRST 1 and LAST '2:3'. FIRST is judged
// before LAST, and their order only once both are numbers. Leading zeros stay decimal: '007:010'
// is 7 to 10.
INSTANTIATE_TEST_SUITE_P(
    Text, SeedRanges,
    testing::Values(RangeCase{"5:9", SeedRange{5, 9}}, RangeCase{"7:7", SeedRange{7, 7}},
                    RangeCase{"007:010", SeedRange{7, 10}},
                    RangeCase{"0:4294967295", SeedRange{0, 4294967295u}},
                    RangeCase{"12", "'12' is not of the form FIRST:LAST"},
                    RangeCase{"1-5", "'1-5' is not of the form FIRST:LAST"},
                    RangeCase{"", "'' is not of the form FIRST:LAST"},
                    RangeCase{":5", "FIRST ''" + NotASeed}, RangeCase{"5:", "LAST ''" + NotASeed},
                    RangeCase{"-1:5", "FIRST '-1'" + NotASeed},
                    RangeCase{"1: 5", "LAST ' 5'" + NotASeed},
                    RangeCase{"1:2:3", "LAST '2:3'" + NotASeed},
                    RangeCase{"0x1:2", "FIRST '0x1'" + NotASeed},
                    RangeCase{"4294967296:4294967296", "FIRST '4294967296'" + NotASeed},
                    RangeCase{"0:4294967296", "LAST '4294967296'" + NotASeed},
                    RangeCase{"10:9", "FIRST 10 is greater than LAST 9"},
                    RangeCase{"4294967295:0", "FIRST 4294967295 is greater than LAST 0"}));

} // namespace
} // namespace gapeaks
