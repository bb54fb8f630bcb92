/*
 * Runs ParseDecimal over a table of texts, each with an upper limit and an expected value, and
 * checks the wording of NotDecimalMessage. One test body serves both lists; a case without a value
 * expects a refusal.
 */
#include "Decimal.h"

#include "QuoteArgument.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace gapeaks {
namespace {

constexpr std::uint64_t Max32 = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint64_t Max64 = std::numeric_limits<std::uint64_t>::max();

struct DecimalCase
{
    std::string text;
    std::uint64_t max;
    std::optional<std::uint64_t> value;
    // A failing case is described through this operator, and quoting keeps the text of 1001 digits
    // short.
    friend std::ostream& operator<<(std::ostream& out, const DecimalCase& c)
    {
        return out << QuoteArgument(c.text) << " up to " << c.max;
    }
};

class DecimalTable : public testing::TestWithParam<DecimalCase>
{
};

TEST_P(DecimalTable, ReadsOnlyWholePlainDecimals)
{
    EXPECT_EQ(ParseDecimal(GetParam().text, GetParam().max), GetParam().value);
}

// Several values equal their limit, which is therefore inclusive. The thousand zeros show that the
// number of digits alone must not count as overflow.
INSTANTIATE_TEST_SUITE_P(Accepted, DecimalTable,
                         testing::Values(DecimalCase{"0", 0, 0}, DecimalCase{"7", 7, 7},
                                         DecimalCase{"4294967295", Max32, Max32},
                                         DecimalCase{"18446744073709551615", Max64, Max64},
                                         // Leading zeros are still plain decimal, never octal.
                                         DecimalCase{"010", 100, 10},
                                         DecimalCase{"0000000000004294967295", Max32, Max32},
                                         DecimalCase{std::string(1000, '0') + "1", 1, 1}));

// 4294967296 is one past Max32 but fits 64 bits, so only the limit refuses it.
// 18446744073709551616 is one past Max64, and arithmetic that wraps round would take it for 0.
INSTANTIATE_TEST_SUITE_P(
    Refused, DecimalTable,
    testing::Values(
        DecimalCase{"", Max32, {}}, DecimalCase{"8", 7, {}}, DecimalCase{"4294967296", Max32, {}},
        DecimalCase{"18446744073709551616", Max64, {}},
        DecimalCase{"99999999999999999999999999", Max64, {}}, DecimalCase{"-1", Max32, {}},
        DecimalCase{"+1", Max32, {}}, DecimalCase{" 1", Max32, {}}, DecimalCase{"1 ", Max32, {}},
        DecimalCase{"0x10", Max32, {}}, DecimalCase{"1e3", Max32, {}},
        DecimalCase{"1.0", Max32, {}}, DecimalCase{"12x", Max32, {}},
        DecimalCase{"١", Max32, {}})); // an Arabic-Indic one is a digit, not a decimal digit

TEST(NotDecimalMessage, QuotesTheValueAndGivesTheRange)
{
    EXPECT_EQ(NotDecimalMessage("1\n2", 255), "'1\\x0a2' is not a decimal integer from 0 to 255");
}

} // namespace
} // namespace gapeaks
