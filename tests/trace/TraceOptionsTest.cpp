/*
 * Holds the trace tool's command line to two tables: argument lists that must parse to an exact
 * set of options, and lists that must be refused with an exact message. The rows are gtest
 * parameters, so a new case is a new row run through the test body of its fixture. Both bodies
 * call Parse and look at which alternative of its variant came back. Rows that name --plot or
 * --genealogy are skipped in a build without pictures, where a separate test checks the refusal
 * instead. The last tests tie the limits stated in the help to those the parser applies, and look
 * for option names in the usage texts.
 */
#include "TraceOptions.h"

#include "Limits.h"
#include "QuoteArgument.h"

#include "HelpLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

using Args = std::vector<std::string_view>;

// The variant holds the options on success and otherwise the message for the user. The message
// starts at the option's name; the "gapeaks-trace: " that a user sees in front of it is not part
// of it.
std::variant<TraceOptions, std::string> Parse(const Args& args)
{
    return TraceOptions::Parse(args);
}

// Test names show the arguments quoted: readable, one line, and short.
std::ostream& operator<<(std::ostream& out, const Args& args)
{
    for (const auto arg : args) {
        // Quoting keeps control characters and very long values out of the test output. An empty
        // argument list prints nothing at all.
        out << QuoteArgument(arg) << ' ';
    }
    return out;
}

// The defaults with the changes a case names.
TraceOptions With(auto change)
{
    // Starts from default-constructed options, so a case states just what its arguments change,
    // and the comparison still covers the fields it leaves alone.
    TraceOptions options;
    change(options);
    return options;
}

const TraceOptions Defaults;

// In a build without pictures --plot is refused whatever else is on the line;
// the cases that name it are then for the builds that have them.
bool AsksForAPicture(const std::vector<std::string_view>& args)
{
    // GAPEAKS_PLOTS is read as a value, not with #ifdef, so it has to be defined as zero or
    // nonzero in both kinds of build. The prefix match catches "--plot" followed by a separate
    // value as well as "--plot=run.svg".
    return !GAPEAKS_PLOTS && std::any_of(args.begin(), args.end(), [](std::string_view arg) {
        return arg.starts_with("--plot") || arg.starts_with("--genealogy");
    });
}

TEST(TraceOptionsWithoutPictures, RefusesPlot)
{
    // The reverse of the skip in the table tests: this one runs where they leave out their picture
    // cases.
    if (GAPEAKS_PLOTS) {
        GTEST_SKIP() << "this build has pictures";
    }
    // The name ends in .png, which a build with pictures accepts, so the refusal can come only
    // from the build and not from the file name.
    const std::vector<std::string_view> args = {"--plot", "p.png"};
    const auto result = Parse(args);
    // Stops the test here if the parse succeeded; std::get on the wrong alternative would throw
    // instead of giving a readable failure.
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "--plot: this build has no pictures");
}

struct AcceptedCase
{
    Args args;
    TraceOptions expected;
    // gtest finds this by argument-dependent lookup on the case type. It would not find the
    // operator for Args above, because Args is a std::vector and the lookup goes to namespace std;
    // here, inside the namespace, plain lookup does find it.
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
    if (AsksForAPicture(GetParam().args)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    const auto result = Parse(GetParam().args);
    // The streamed message is evaluated only when the assertion fails, and then the variant holds
    // the string, so this std::get does not throw on a good parse.
    ASSERT_TRUE(std::holds_alternative<TraceOptions>(result)) << std::get<std::string>(result);
    // Whole: an option read into the wrong field, or a field a case forgets,
    // shows here.
    EXPECT_EQ(std::get<TraceOptions>(result), GetParam().expected);
}

// Two rows expect less than they seem to ask for. A tournament size of 2 is the default, so giving
// it changes the selection alone. With --help on the line, the population size of 1 is neither
// reported nor kept, and the expected options are the defaults with help set.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedArguments,
    testing::Values(
        AcceptedCase{{}, Defaults},
        AcceptedCase{{"--seed", "12345"}, With([](auto& o) { o.seed = 12345u; })},
        AcceptedCase{{"--seed=0"}, With([](auto& o) { o.seed = 0u; })},
        AcceptedCase{{"--seed", "4294967295"}, With([](auto& o) { o.seed = 4294967295u; })},
        AcceptedCase{{"--generations", "0"}, With([](auto& o) { o.generations = 0; })},
        AcceptedCase{{"--generations=2147483647"},
                     With([](auto& o) { o.generations = 2147483647; })},
        AcceptedCase{{"--population"}, With([](auto& o) { o.population = true; })},
        AcceptedCase{{"--population", "--generations", "5", "--seed", "7"}, With([](auto& o) {
                         // The arguments come in another order than these fields: options may
                         // stand anywhere on the line.
                         o.seed = 7u;
                         o.generations = 5;
                         o.population = true;
                     })},
        AcceptedCase{{"--diversity"}, With([](auto& o) { o.diversity = true; })},
        AcceptedCase{{"--diversity", "--population", "--plot", "run.svg"}, With([](auto& o) {
                         o.diversity = true;
                         o.population = true;
                         o.plotFile = "run.svg";
                     })},
        AcceptedCase{{"--plot", "run.svg"}, With([](auto& o) { o.plotFile = "run.svg"; })},
        AcceptedCase{{"--plot", "-.png"}, With([](auto& o) { o.plotFile = "-.png"; })},
        // The ending names the format, in any case.
        AcceptedCase{{"--plot", "RUN.PNG"}, With([](auto& o) { o.plotFile = "RUN.PNG"; })},
        AcceptedCase{{"--plot", "a.png/run.Svg"},
                     With([](auto& o) { o.plotFile = "a.png/run.Svg"; })},
        AcceptedCase{{"--matings", "m.csv"}, With([](auto& o) { o.matingsFile = "m.csv"; })},
        AcceptedCase{{"--genealogy", "f.svg", "--generations", "200"}, With([](auto& o) {
                         o.genealogyFile = "f.svg";
                         // The largest count a genealogy takes; 201 is among the refused cases
                         // below.
                         o.generations = 200;
                     })},
        AcceptedCase{{"--matings=run.png", "--plot", "run.svg"}, With([](auto& o) {
                         // Only picture files have their ending checked, so a matings file may be
                         // called run.png.
                         o.matingsFile = "run.png";
                         o.plotFile = "run.svg";
                     })},
        AcceptedCase{
            {"--population-size", "256", "--parents=256", "--elites", "0", "--mutations", "8"},
            With([](auto& o) {
                // Replaces the whole shape, but members not named here get their defaults, so the
                // row also checks that the operators were left alone.
                o.shape = {.populationSize = 256, .parents = 256, .elites = 0, .mutations = 8};
            })},
        AcceptedCase{{"--mutations", "0", "--seed", "3"}, With([](auto& o) {
                         o.shape.mutations = 0;
                         o.seed = 3u;
                     })},
        AcceptedCase{
            {"--selection", "tournament", "--tournament-size", "16", "--crossover", "none"},
            With([](auto& o) {
                o.shape.selection = Selection::Tournament;
                o.shape.tournamentSize = 16;
                o.shape.crossover = Crossover::None;
            })},
        AcceptedCase{{"--selection", "tournament", "--tournament-size", "2"},
                     With([](auto& o) { o.shape.selection = Selection::Tournament; })},
        // A rate in any form with at most three decimals is the same setting.
        AcceptedCase{{"--mutation-rate", "0.010"},
                     With([](auto& o) { o.shape.mutationRate = 10; })},
        AcceptedCase{{"--mutation-rate", "0"}, With([](auto& o) { o.shape.mutationRate = 0; })},
        AcceptedCase{{"--mutation-rate", "1", "--selection", "roulette"}, With([](auto& o) {
                         // The rate is kept in thousandths, as an integer: 1 becomes 1000, 0.5
                         // becomes 500 and 0.010 becomes 10. That makes the comparison with the
                         // expected options exact.
                         o.shape.mutationRate = 1000;
                         o.shape.selection = Selection::Roulette;
                     })},
        AcceptedCase{{"--mutation-rate", "0.5"}, With([](auto& o) { o.shape.mutationRate = 500; })},
        AcceptedCase{{"--help"}, With([](auto& o) { o.help = true; })},
        AcceptedCase{{"--population-size", "1", "--help"}, With([](auto& o) { o.help = true; })},
        AcceptedCase{{"--version"}, With([](auto& o) { o.version = true; })}));

// The message is compared whole, so rewording one in the parser means changing its rows here too.
struct RejectedCase
{
    Args args;
    std::string message;
    friend std::ostream& operator<<(std::ostream& out, const RejectedCase& c)
    {
        return out << c.args;
    }
};

// Instantiated several times below, one group for each kind of mistake. gtest tells the groups
// apart by their prefix, so a new group needs a prefix not yet used with this fixture.
class RejectedArguments : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(RejectedArguments, NameTheProblem)
{
    if (AsksForAPicture(GetParam().args)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    const auto result = Parse(GetParam().args);
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().message);
}

// These endings begin with a space because they follow the closing quote of the value. The limits
// are written out as digits, not taken from Limits.h, so a changed limit fails here until the text
// is changed as well.
constexpr std::string_view SeedRange = " is not a decimal integer from 0 to 4294967295";
constexpr std::string_view GenerationsRange = " is not a decimal integer from 0 to 2147483647";

// Takes the value twice, as typed and as the message shows it, since the two differ once a
// character is escaped: a line feed between 1 and 2 is shown as 1\x0a2. The case keeps a view of
// the value but owns its message, so the value must outlive the tests, as a string literal does.
RejectedCase BadSeed(std::string_view value, std::string_view shown)
{
    return {{"--seed", value}, "--seed: '" + std::string(shown) + "'" + std::string(SeedRange)};
}

// Shows the value just as typed, so it suits only values that need no escaping or shortening.
RejectedCase BadGenerations(std::string_view value)
{
    return {{"--generations", value},
            "--generations: '" + std::string(value) + "'" + std::string(GenerationsRange)};
}

// An empty value is still a value: both "--seed" followed by an empty argument and "--seed=" are
// reported as not a number, while "--seed" at the end of the line is a missing value, checked
// further down.
INSTANTIATE_TEST_SUITE_P(
    NotPlainDecimal, RejectedArguments,
    testing::Values(BadSeed("-1", "-1"), BadSeed("+1", "+1"), BadSeed("abc", "abc"),
                    BadSeed("1e3", "1e3"), BadSeed("12x", "12x"), BadSeed("", ""),
                    BadSeed(" 1", " 1"), BadSeed("1 ", "1 "), BadSeed("0x10", "0x10"),
                    BadSeed("1.0", "1.0"), BadSeed("1\n2", "1\\x0a2"), BadGenerations("-5"),
                    BadGenerations("1.5"), BadGenerations("ten"),
                    RejectedCase{{"--seed="}, "--seed: ''" + std::string(SeedRange)}));

// Values that would look valid if they wrapped. 4294967296 is 2^32 and would become seed 0 in 32
// bits; 18446744073709551617 is 2^64 + 1 and would become 1 even in 64 bits. For generations the
// limit is the signed one, so 2147483648 is already one too many and 4294967295, a good seed, is
// refused.
INSTANTIATE_TEST_SUITE_P(OutOfRange, RejectedArguments,
                         testing::Values(BadSeed("4294967296", "4294967296"),
                                         BadSeed("18446744073709551617", "18446744073709551617"),
                                         BadSeed("99999999999999999999999999",
                                                 "99999999999999999999999999"),
                                         BadGenerations("2147483648"), BadGenerations("4294967295"),
                                         BadGenerations("4294967296")));

// Some rows pin which complaint wins or how far a check looks. After --generations, --population
// is not swallowed as its value. With a bad ending and too many generations, the ending is
// reported. The names f.png and ./f.png count as one file although their text differs, and the
// message shows the second spelling.
INSTANTIATE_TEST_SUITE_P(
    BadShape, RejectedArguments,
    testing::Values(
        RejectedCase{{"--seed"}, "--seed: missing value"},
        RejectedCase{{"--generations", "--population"}, "--generations: missing value"},
        RejectedCase{{"--population=yes"}, "--population: takes no value"},
        RejectedCase{{"--diversity=1"}, "--diversity: takes no value"},
        RejectedCase{{"--diversity", "--diversity"}, "--diversity: given more than once"},
        // A picture holds every generation in memory.
        RejectedCase{{"--plot", "run.png", "--generations", "1000001"},
                     "--plot: draws at most 1000000 generations, not 1000001"},
        RejectedCase{{"--plot"}, "--plot: missing value"},
        RejectedCase{{"--plot", ""}, "--plot: empty file name"},
        // No picture under a name that promises another format.
        RejectedCase{{"--plot", "run.jpg"}, "--plot: 'run.jpg' does not end in .png or .svg"},
        RejectedCase{{"--plot", "run.svgz"}, "--plot: 'run.svgz' does not end in .png or .svg"},
        RejectedCase{{"--plot", "png"}, "--plot: 'png' does not end in .png or .svg"},
        RejectedCase{{"--plot", "run.png/"}, "--plot: 'run.png/' does not end in .png or .svg"},
        RejectedCase{{"--plot", "run.png.bak", "--generations", "1000001"},
                     "--plot: 'run.png.bak' does not end in .png or .svg"},
        // A family of every row drawn is a smear past 200 generations.
        RejectedCase{{"--genealogy", "f.png", "--generations", "201"},
                     "--genealogy: draws at most 200 generations, not 201"},
        RejectedCase{{"--genealogy", "f.jpg"}, "--genealogy: 'f.jpg' does not end in .png or .svg"},
        RejectedCase{{"--plot", "f.png", "--genealogy", "./f.png"},
                     "--plot and --genealogy name the same file './f.png'"},
        RejectedCase{{"--bogus"}, "unknown option '--bogus'"}));

// The settings of a variant fit together, and a default that does not is
// told as the default.
INSTANTIATE_TEST_SUITE_P(
    Variants, RejectedArguments,
    testing::Values(RejectedCase{{"--population-size", "10"},
                                 "--parents: the default 25 is more than the population size "
                                 "10; give --parents from 1 to 10"},
                    RejectedCase{{"--population-size", "24", "--elites", "2"},
                                 "--parents: the default 25 is more than the population size "
                                 "24; give --parents from 1 to 24"},
                    RejectedCase{{"--population-size", "10", "--parents", "11"},
                                 "--parents: 11 is not from 1 to 10, the population size"},
                    RejectedCase{{"--parents", "10", "--elites", "51"},
                                 "--elites: 51 is not from 0 to 50, the population size"}));

// The operators: each value as typed, and the rules between them on what
// was typed, a default value too.
constexpr std::string_view RateLimits = " is not a number from 0 to 1 with at most 3 decimals";
// Conflicts between options are found before the values are judged: --mutations 3 with
// --mutation-rate none reports the pair, not the unreadable rate. A tournament size of 2 is
// refused under uniform selection although it equals the default, so the parser has to remember
// that it was typed.
INSTANTIATE_TEST_SUITE_P(
    Operators, RejectedArguments,
    testing::Values(
        RejectedCase{{"--selection", "best"},
                     "--selection: 'best' is not one of uniform, tournament, ranking, roulette"},
        RejectedCase{{"--crossover", "One-point"},
                     "--crossover: 'One-point' is not one of one-point, two-point, uniform, none"},
        RejectedCase{{"--selection", "tournament", "--tournament-size", "1"},
                     "--tournament-size: '1' is not a decimal integer from 2 to 16"},
        RejectedCase{{"--selection", "tournament", "--tournament-size", "17"},
                     "--tournament-size: '17' is not a decimal integer from 2 to 16"},
        RejectedCase{{"--tournament-size", "3"},
                     "--tournament-size: 3 is taken only with --selection tournament"},
        RejectedCase{{"--tournament-size", "2", "--selection", "uniform"},
                     "--tournament-size: 2 is taken only with --selection tournament"},
        RejectedCase{{"--mutation-rate", "0.01", "--mutations", "2"},
                     "--mutation-rate: goes instead of --mutations; give only one of them"},
        RejectedCase{{"--mutations", "3", "--mutation-rate", "none"},
                     "--mutation-rate: goes instead of --mutations; give only one of them"},
        RejectedCase{{"--mutation-rate", ".5"}, "--mutation-rate: '.5'" + std::string(RateLimits)},
        RejectedCase{{"--mutation-rate", "1e-2"},
                     "--mutation-rate: '1e-2'" + std::string(RateLimits)},
        RejectedCase{{"--mutation-rate", "0.0001"},
                     "--mutation-rate: '0.0001'" + std::string(RateLimits)},
        RejectedCase{{"--mutation-rate", "1.5"},
                     "--mutation-rate: '1.5'" + std::string(RateLimits)}));

// What the user typed is shown so that it cannot mislead the terminal.
const std::string LongSeed(100'000, '9');

// Invisible or direction-changing characters and stray bytes are shown as escapes, while an
// ordinary letter such as é stays as it is. The long value is cut to its first 100 bytes, with the
// full size of 100000 given after it. It is a constant at namespace scope because the case holds
// only a view of it, and a temporary string would be gone before the test runs.
INSTANTIATE_TEST_SUITE_P(
    Quoted, RejectedArguments,
    testing::Values(BadSeed("1\u202e2", "1\\u202e2"), BadSeed("\u009b31m", "\\u009b31m"),
                    BadSeed("7\xff", "7\\xff"), BadSeed("é", "é"),
                    RejectedCase{{"--s\u200beed", "1"}, "unknown option '--s\\u200beed'"},
                    RejectedCase{{"--seed", LongSeed},
                                 "--seed: '" + std::string(100, '9') + "…' (100000 bytes)" +
                                     std::string(SeedRange)}));

using test_support::LimitCase;

class HelpLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(HelpLimits, AreThoseTheOptionsRead)
{
    // Looks at the other arguments of the case, since a limit on pictures can be tried only
    // together with the option that asks for one.
    if (AsksForAPicture(GetParam().others)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    test_support::ExpectHelpStatesTheLimitRead<TraceOptions>(TraceUsage(), GetParam());
}

// The quoted help text and the expected limit come from the same constant, so a changed limit
// carries both along and the help has to follow. The option --generations appears three times
// because its ceiling depends on the line: one for a plain trace, one with --plot and one with
// --genealogy.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpLimits,
    testing::Values(
        LimitCase{"N, 0 to " + std::to_string(MaxSeed) + ";", "--seed=", "", MaxSeed, {}},
        LimitCase{"0 to " + std::to_string(MaxTraceGenerations) + " (default " +
                      std::to_string(DefaultGenerations) + ")",
                  "--generations=",
                  "",
                  MaxTraceGenerations,
                  {}},
        LimitCase{"at most " + std::to_string(MaxPlottedGenerations) + " generations",
                  "--generations=",
                  "",
                  MaxPlottedGenerations,
                  {"--plot", "p.png"}},
        LimitCase{"at most " + std::to_string(MaxGenealogyGenerations) + " generations",
                  "--generations=",
                  "",
                  MaxGenealogyGenerations,
                  {"--genealogy", "f.svg"}}));

TEST(TraceUsage, NamesEveryOption)
{
    for (const auto option : {"--seed N", "--generations N", "--population", "--diversity",
                              "--plot FILE", "--help", "--version"}) {
        // The long usage and the short hint must both spell the option this way, with the same
        // placeholder for its value.
        EXPECT_NE(TraceUsage().find(option), std::string_view::npos) << option;
        EXPECT_NE(TraceUsageHint().find(option), std::string_view::npos) << option;
    }
    // The hint has to stay on a single line, so options added to it must not bring a line break.
    EXPECT_EQ(TraceUsageHint().find('\n'), std::string_view::npos);
}

} // namespace
} // namespace gapeaks
