#include "TraceOptions.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

using Args = std::vector<std::string_view>;

std::variant<TraceOptions, std::string> Parse(const Args& args)
{
    return TraceOptions::Parse(args);
}

std::ostream& operator<<(std::ostream& out, const Args& args)
{
    for (const auto arg : args) {
        out << '[' << arg << ']';
    }
    return out;
}

struct AcceptedCase
{
    Args args;
    TraceOptions expected;
    friend std::ostream& operator<<(std::ostream& out, const AcceptedCase& c)
    {
        return out << c.args;
    }
};

class AcceptedArguments : public testing::TestWithParam<AcceptedCase>
{
};

TEST_P(AcceptedArguments, GiveTheseOptions)
{
    const auto result = Parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<TraceOptions>(result)) << std::get<std::string>(result);
    const auto& options = std::get<TraceOptions>(result);
    const auto& expected = GetParam().expected;
    EXPECT_EQ(options.Seed, expected.Seed);
    EXPECT_EQ(options.Generations, expected.Generations);
    EXPECT_EQ(options.Population, expected.Population);
    EXPECT_EQ(options.Help, expected.Help);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedArguments,
    testing::Values(
        AcceptedCase{{}, {std::nullopt, 100, false, false}},
        AcceptedCase{{"--seed", "12345"}, {12345u, 100, false, false}},
        AcceptedCase{{"--seed=0"}, {0u, 100, false, false}},
        AcceptedCase{{"--seed", "4294967295"}, {4294967295u, 100, false, false}},
        // Leading zeros are still plain decimal; they are not read as octal.
        AcceptedCase{{"--seed", "0000000000004294967295"}, {4294967295u, 100, false, false}},
        AcceptedCase{{"--seed", "010"}, {10u, 100, false, false}},
        AcceptedCase{{"--generations", "0"}, {std::nullopt, 0, false, false}},
        AcceptedCase{{"--generations=2147483647"}, {std::nullopt, 2147483647, false, false}},
        AcceptedCase{{"--population"}, {std::nullopt, 100, true, false}},
        AcceptedCase{{"--population", "--generations", "5", "--seed", "7"}, {7u, 5, true, false}},
        AcceptedCase{{"--help"}, {std::nullopt, 100, false, true}},
        // Help stops the reading: what follows is neither applied nor checked.
        AcceptedCase{{"--seed", "3", "--help", "--bogus", "--seed", "x"}, {3u, 100, false, true}}));

struct RejectedCase
{
    Args args;
    std::string message;
    friend std::ostream& operator<<(std::ostream& out, const RejectedCase& c)
    {
        return out << c.args;
    }
};

class RejectedArguments : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(RejectedArguments, NameTheProblem)
{
    const auto result = Parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().message);
}

constexpr std::string_view SeedRange = " is not a decimal integer from 0 to 4294967295";
constexpr std::string_view GenerationsRange = " is not a decimal integer from 0 to 2147483647";

RejectedCase BadSeed(std::string_view value, std::string_view shown)
{
    return {{"--seed", value}, "--seed: '" + std::string(shown) + "'" + std::string(SeedRange)};
}

RejectedCase BadGenerations(std::string_view value)
{
    return {{"--generations", value},
            "--generations: '" + std::string(value) + "'" + std::string(GenerationsRange)};
}

INSTANTIATE_TEST_SUITE_P(
    NotPlainDecimal, RejectedArguments,
    testing::Values(BadSeed("-1", "-1"), BadSeed("+1", "+1"), BadSeed("abc", "abc"),
                    BadSeed("1e3", "1e3"), BadSeed("12x", "12x"), BadSeed("", ""),
                    BadSeed(" 1", " 1"), BadSeed("1 ", "1 "), BadSeed("0x10", "0x10"),
                    BadSeed("1.0", "1.0"), BadSeed("1\n2", "1\\x0a2"), BadGenerations("-5"),
                    BadGenerations("1.5"), BadGenerations("ten"),
                    RejectedCase{{"--seed="}, "--seed: ''" + std::string(SeedRange)}));

INSTANTIATE_TEST_SUITE_P(OutOfRange, RejectedArguments,
                         testing::Values(BadSeed("4294967296", "4294967296"),
                                         BadSeed("18446744073709551617", "18446744073709551617"),
                                         BadSeed("99999999999999999999999999",
                                                 "99999999999999999999999999"),
                                         BadGenerations("2147483648"), BadGenerations("4294967295"),
                                         BadGenerations("4294967296")));

INSTANTIATE_TEST_SUITE_P(
    BadShape, RejectedArguments,
    testing::Values(
        RejectedCase{{"--seed"}, "--seed: missing value"},
        RejectedCase{{"--generations", "--population"}, "--generations: missing value"},
        RejectedCase{{"--seed", "--"}, "--seed: missing value"},
        RejectedCase{{"--seed", "1", "--seed", "1"}, "--seed: given more than once"},
        RejectedCase{{"--generations=1", "--generations", "2"},
                     "--generations: given more than once"},
        RejectedCase{{"--population", "--population"}, "--population: given more than once"},
        RejectedCase{{"--population=yes"}, "--population: takes no value"},
        RejectedCase{{"--help=1"}, "--help: takes no value"},
        RejectedCase{{"--bogus"}, "unknown option '--bogus'"},
        RejectedCase{{"--seeds=1"}, "unknown option '--seeds=1'"},
        RejectedCase{{"--Seed", "1"}, "unknown option '--Seed'"},
        RejectedCase{{"-s"}, "unknown option '-s'"}, RejectedCase{{"-h"}, "unknown option '-h'"},
        RejectedCase{{"--"}, "unknown option '--'"}, RejectedCase{{"5"}, "unexpected argument '5'"},
        RejectedCase{{"-"}, "unexpected argument '-'"},
        RejectedCase{{"--seed", "1", "2"}, "unexpected argument '2'"},
        // The first problem is reported, even when help is asked for later.
        RejectedCase{{"--bogus", "--help"}, "unknown option '--bogus'"}));

TEST(TraceUsage, NamesEveryOption)
{
    for (const auto option : {"--seed N", "--generations N", "--population", "--help"}) {
        EXPECT_NE(TraceUsage.find(option), std::string_view::npos) << option;
        EXPECT_NE(TraceUsageHint.find(option), std::string_view::npos) << option;
    }
    EXPECT_EQ(TraceUsageHint.find('\n'), std::string_view::npos);
}

} // namespace
} // namespace gapeaks
