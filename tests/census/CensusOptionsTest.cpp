/*
 * Runs argument lists through CensusOptions::Parse and checks its result, a variant that holds
 * either the options or one line of error text. Rows of AcceptedCase pair a list with the whole
 * options it must give, and rows of RejectedCase pair one with the exact message; one
 * parameterized test for each kind does the comparing. Rows that ask for a picture are skipped
 * where GAPEAKS_PLOTS is zero, and a test of its own covers the refusal there. The last tests hold
 * the help text against the limits, options and columns it has to state.
 */
#include "CensusOptions.h"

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

// Test names show the arguments quoted: readable, one line, and short.
std::ostream& operator<<(std::ostream& out, const Args& args)
{
    // Each argument is followed by a space, so an empty list prints nothing. The quotes keep an
    // empty argument visible and an argument with a space in it, such as 'dir/a b.svg', apart from
    // two arguments.
    for (const auto arg : args) {
        out << QuoteArgument(arg) << ' ';
    }
    return out;
}

// The defaults with the changes a case names.
CensusOptions With(auto change)
{
    // Starts from a default-constructed CensusOptions, so a row states just its differences. A
    // default that changes therefore moves the expected side of the rows too; a row that is meant
    // to pin a value has to write it out, as the one without arguments does for lastSeed.
    CensusOptions options;
    change(options);
    return options;
}

// In a build without pictures --plot is refused whatever else is on the line;
// the cases that name it are then for the builds that have them.
bool AsksForAPicture(const std::vector<std::string_view>& args)
{
    // GAPEAKS_PLOTS is read as a value and not with #ifdef, so the build has to define it either
    // way, as zero or nonzero. The prefix test catches both spellings, '--plot' with its value in
    // the next argument and '--plot=' with the value attached. With pictures the first operand is
    // false and the arguments are not looked at.
    return !GAPEAKS_PLOTS && std::any_of(args.begin(), args.end(), [](std::string_view arg) {
        return arg.starts_with("--plot");
    });
}

TEST(CensusOptionsWithoutPictures, RefusesPlot)
{
    // A plain if and not #if: the rest of the test is compiled in both kinds of build and cannot
    // go stale in one of them. GTEST_SKIP returns from the test body, so nothing below runs after
    // it.
    if (GAPEAKS_PLOTS) {
        GTEST_SKIP() << "this build has pictures";
    }
    // The file name is one that a build with pictures would take, so the refusal can come from the
    // build alone and not from the name.
    const std::vector<std::string_view> args = {"--plot", "p.png"};
    const auto result = CensusOptions::Parse(args);
    // ASSERT and not EXPECT: std::get on the alternative that is not held throws, so the test has
    // to stop here when the list was accepted.
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), "--plot: this build has no pictures");
}

struct AcceptedCase
{
    // Views, not copies. The rows use string literals, which live as long as the program; a view
    // of a temporary std::string would dangle, because the rows are built when the suite is
    // registered and read later, when the tests run.
    Args args;
    CensusOptions expected;
    // GoogleTest finds this operator by argument-dependent lookup on the case type. The one for
    // Args would not be found that way, since Args is merely an alias of a std type, so the case
    // forwards to it. Just the arguments are printed: a mismatch in the options is reported by the
    // comparison itself.
    friend std::ostream& operator<<(std::ostream& out, const AcceptedCase& c)
    {
        return out << c.args;
    }
};

// Has no state of its own; it ties the rows of its two instantiations, Table and Targets, to the
// one test body below.
class AcceptedCensusArguments : public testing::TestWithParam<AcceptedCase>
{
};

TEST_P(AcceptedCensusArguments, GiveTheseOptions)
{
    // Has to come before the parse: without pictures such a row gives an error text where it
    // expects options, and would fail for a reason that is not its own.
    if (AsksForAPicture(GetParam().args)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    const auto result = CensusOptions::Parse(GetParam().args);
    // The streamed std::get is evaluated on failure alone, when the variant does hold the text, so
    // it does not throw on success. It puts the parser's own message into the test log.
    ASSERT_TRUE(std::holds_alternative<CensusOptions>(result)) << std::get<std::string>(result);
    // Refers into result, which therefore has to stay a named local and outlive the comparison.
    const auto& options = std::get<CensusOptions>(result);
    const auto& expected = GetParam().expected;
    // Whole: an option read into the wrong field, or a field a case forgets,
    // shows here.
    EXPECT_EQ(options, expected);
}

// Both ends of a seed range count, so 0:86399999 is 86400000 seeds and 7:7 is one. Digits are read
// as decimal whatever zeros lead them: '007:010' gives 7 and 10, where an octal reading would give
// 8 for the second. --generations also sets generationsGiven, even for 0, so a value that was
// typed can be told from the default. In the last rows 9:1 would be refused as a range, yet --help
// wins; --help also beats a --version that stands before it, and --version is not swallowed as the
// file name of --runs.
INSTANTIATE_TEST_SUITE_P(
    Table, AcceptedCensusArguments,
    testing::Values(
        // Without options: every seed the window can start from.
        AcceptedCase{{}, With([](auto& o) { o.lastSeed = 86'399'999; })},
        AcceptedCase{{"--seeds", "5:9"}, With([](auto& o) { o.firstSeed = 5, o.lastSeed = 9; })},
        AcceptedCase{{"--seeds=7:7"}, With([](auto& o) { o.firstSeed = 7, o.lastSeed = 7; })},
        AcceptedCase{{"--seeds", "0:4294967295"},
                     With([](auto& o) { o.firstSeed = 0, o.lastSeed = 4294967295u; })},
        AcceptedCase{{"--seeds", "4294967295:4294967295"},
                     With([](auto& o) { o.firstSeed = o.lastSeed = 4294967295u; })},
        AcceptedCase{{"--seeds", "007:010"},
                     With([](auto& o) { o.firstSeed = 7, o.lastSeed = 10; })},
        AcceptedCase{{"--generations", "0"},
                     With([](auto& o) { o.generations = 0, o.generationsGiven = true; })},
        AcceptedCase{{"--generations=1000000"},
                     With([](auto& o) { o.generations = 1'000'000, o.generationsGiven = true; })},
        AcceptedCase{{"--threads", "0"}, With([](auto& o) { o.threads = 0; })},
        AcceptedCase{{"--threads", "1"}, With([](auto& o) { o.threads = 1; })},
        AcceptedCase{{"--threads=256"}, With([](auto& o) { o.threads = 256; })},
        AcceptedCase{{"--runs", "runs.csv", "--plot", "census.svg"}, With([](auto& o) {
                         o.runsFile = "runs.csv";
                         o.plotFile = "census.svg";
                     })},
        // A path is a path: one starting with a single dash is still a file.
        AcceptedCase{{"--runs=-", "--plot", "-x.svg"}, With([](auto& o) {
                         // A value may start with one dash, in the attached form and as an
                         // argument of its own. Two dashes are different: '--seeds --threads 2'
                         // among the rejected rows is a missing value, not a range called
                         // '--threads'.
                         o.runsFile = "-";
                         o.plotFile = "-x.svg";
                     })},
        AcceptedCase{{"--plot", "dir/a b.svg"}, With([](auto& o) { o.plotFile = "dir/a b.svg"; })},
        AcceptedCase{{"--plot", "CENSUS.Png"}, With([](auto& o) { o.plotFile = "CENSUS.Png"; })},
        AcceptedCase{{"--threads", "4", "--seeds", "1:2", "--generations", "3", "--runs", "r"},
                     With([](auto& o) {
                         // The options come in another order than the fields are set here: their
                         // order on the line has no effect on the result.
                         o.threads = 4;
                         o.firstSeed = 1, o.lastSeed = 2;
                         o.generations = 3, o.generationsGiven = true;
                         o.runsFile = "r";
                     })},
        AcceptedCase{{"--seeds", "0:9", "--tally", "0.tally"}, With([](auto& o) {
                         o.firstSeed = 0, o.lastSeed = 9;
                         o.tallyFile = "0.tally";
                     })},
        // A merge: the tallies, and what it writes besides the table.
        AcceptedCase{{"--merge", "b.tally", "a.tally", "--plot", "all.png", "--tally", "all.tally"},
                     With([](auto& o) {
                         // --merge takes the arguments after it up to the next one that starts
                         // with two dashes, here --plot. The files keep the order of the command
                         // line, b before a, and are not sorted.
                         o.mergeFiles = {"b.tally", "a.tally"};
                         o.plotFile = "all.png";
                         o.tallyFile = "all.tally";
                     })},
        AcceptedCase{{"--merge=one"}, With([](auto& o) { o.mergeFiles = {"one"}; })},
        // A comparison: the two runs files, in the order given.
        AcceptedCase{{"--compare", "b.csv", "a.csv", "--generations", "7", "--plot", "c.svg"},
                     With([](auto& o) {
                         // Collected like the files of --merge, and unsorted as well.
                         // --generations and --plot may stand beside --compare, whereas --seeds
                         // and --mutations are refused in the Compare table below.
                         o.compareFiles = {"b.csv", "a.csv"};
                         o.generations = 7, o.generationsGiven = true;
                         o.plotFile = "c.svg";
                     })},
        AcceptedCase{{"--compare=x", "y"}, With([](auto& o) {
                         // A name attached with '=' does not end the list: 'y' still joins 'x',
                         // which makes the two files that a comparison needs.
                         o.compareFiles = {"x", "y"};
                     })},
        AcceptedCase{{"--population-size", "33", "--parents", "5", "--elites=3", "--mutations", "5",
                      "--seeds", "0:999"},
                     With([](auto& o) {
                         // Assigns the shape as a whole, so a member that is not listed gets its
                         // own default initializer. The numbers have to fit each other, as Parse
                         // checks them together: 5 parents and 3 elites both lie within a
                         // population of 33.
                         o.shape = {
                             .populationSize = 33, .parents = 5, .elites = 3, .mutations = 5};
                         o.firstSeed = 0, o.lastSeed = 999;
                     })},
        // --help and --version win wherever they stand; nothing else is read.
        AcceptedCase{{"--help"}, With([](auto& o) { o.help = true; })},
        AcceptedCase{{"--seeds", "9:1", "--help"}, With([](auto& o) { o.help = true; })},
        AcceptedCase{{"--bogus", "--version", "--help"}, With([](auto& o) { o.help = true; })},
        AcceptedCase{{"--version"}, With([](auto& o) { o.version = true; })},
        AcceptedCase{{"--runs", "--version"}, With([](auto& o) { o.version = true; })}));

struct RejectedCase
{
    Args args;
    // Compared in full, so a change in the wording of a message, even in its quotes or
    // punctuation, has to be made in the row as well.
    std::string message;
    friend std::ostream& operator<<(std::ostream& out, const RejectedCase& c)
    {
        return out << c.args;
    }
};

// Shared by the tables from Seeds to Variants. The first argument of an instantiation becomes the
// prefix of its test names and has to be unique within one fixture; Targets can appear twice
// because one table belongs to this fixture and the other to the accepted rows.
class RejectedCensusArguments : public testing::TestWithParam<RejectedCase>
{
};

TEST_P(RejectedCensusArguments, NameTheProblem)
{
    // Without pictures --plot is refused with a message about the build, which would hide the one
    // that the row expects.
    if (AsksForAPicture(GetParam().args)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    const auto result = CensusOptions::Parse(GetParam().args);
    // Stops the test when the arguments were accepted, as the std::get below would then throw
    // instead of reporting a failed check.
    ASSERT_TRUE(std::holds_alternative<std::string>(result));
    EXPECT_EQ(std::get<std::string>(result), GetParam().message);
}

// The range's own rules are the text library's; here only that the option
// reads through them.
INSTANTIATE_TEST_SUITE_P(
    Seeds, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--seeds", "12"}, "--seeds: '12' is not of the form FIRST:LAST"},
                    RejectedCase{{"--seeds", "10:9"}, "--seeds: FIRST 10 is greater than LAST 9"},
                    RejectedCase{{"--seeds"}, "--seeds: missing value"},
                    RejectedCase{{"--seeds", "--threads", "2"}, "--seeds: missing value"},
                    RejectedCase{{"--seeds=1:2", "--seeds", "1:2"},
                                 "--seeds: given more than once"}));

// 1000001 and 257 are one past the largest values that the accepted rows take, so the two tables
// pin both sides of each limit. '-1' has a single dash, so it is read as the value and refused as
// a number, not as an unknown option. '--threads=' has an empty value already and does not reach
// for the '4' after it, which is why the message quotes ''.
INSTANTIATE_TEST_SUITE_P(
    Numbers, RejectedCensusArguments,
    testing::Values(
        RejectedCase{{"--generations", "1000001"},
                     "--generations: '1000001' is not a decimal integer from 0 to 1000000"},
        RejectedCase{{"--generations", "-1"},
                     "--generations: '-1' is not a decimal integer from 0 to 1000000"},
        RejectedCase{{"--threads", "257"},
                     "--threads: '257' is not a decimal integer from 0 to 256"},
        RejectedCase{{"--threads", "all"},
                     "--threads: 'all' is not a decimal integer from 0 to 256"},
        RejectedCase{{"--threads=", "4"}, "--threads: '' is not a decimal integer from 0 to 256"},
        RejectedCase{{"--threads", "1", "--threads", "2"}, "--threads: given more than once"}));

// Spellings are compared by where they lead: './out.svg' and 'dir/../out.svg' both come down to
// out.svg. The message names the options in a fixed order, --runs, --plot, --tally, whatever their
// order on the line, and quotes the path of the second one named. The last row breaks two rules,
// one file for both and no known ending, and shows that the ending is reported first.
INSTANTIATE_TEST_SUITE_P(
    Files, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--runs", ""}, "--runs: empty file name"},
                    RejectedCase{{"--plot="}, "--plot: empty file name"},
                    // One file cannot hold both, however its name is spelled.
                    RejectedCase{{"--runs", "out.png", "--plot", "out.png"},
                                 "--runs and --plot name the same file 'out.png'"},
                    RejectedCase{{"--runs", "./out.svg", "--plot", "dir/../out.svg"},
                                 "--runs and --plot name the same file 'dir/../out.svg'"},
                    RejectedCase{{"--tally", "t", "--runs", "./t"},
                                 "--runs and --tally name the same file 't'"},
                    RejectedCase{{"--plot", "t.png", "--tally", "t.png"},
                                 "--plot and --tally name the same file 't.png'"},
                    // No picture under a name that promises another format.
                    RejectedCase{{"--plot", "census.jpg"},
                                 "--plot: 'census.jpg' does not end in .png or .svg"},
                    RejectedCase{{"--runs", "out", "--plot", "out"},
                                 "--plot: 'out' does not end in .png or .svg"}));

// A merge runs no seeds: what would choose them or write their rows has no
// place beside it.
INSTANTIATE_TEST_SUITE_P(
    Merge, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--merge", "a", "--seeds", "0:9"},
                                 "--seeds cannot go with --merge: the seeds are those of the "
                                 "tallies"},
                    RejectedCase{{"--generations=5", "--merge", "a"},
                                 "--generations cannot go with --merge: the generations are "
                                 "those of the tallies"},
                    RejectedCase{{"--merge", "a", "b", "--threads", "2"},
                                 "--threads cannot go with --merge: a merge runs no seeds"},
                    RejectedCase{{"--merge", "a", "--runs", "r.csv"},
                                 "--runs cannot go with --merge: a tally holds no rows of runs"},
                    RejectedCase{{"--merge"}, "--merge: missing value"},
                    RejectedCase{{"--merge", "--tally", "t"}, "--merge: missing value"},
                    RejectedCase{{"--merge", "a", "--merge", "b"},
                                 "--merge: given more than once"}));

// A comparison reads two runs files and runs nothing.
INSTANTIATE_TEST_SUITE_P(
    Compare, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--compare", "a"}, "--compare: takes two runs files, not 1"},
                    RejectedCase{{"--compare", "a", "b", "c"},
                                 "--compare: takes two runs files, not 3"},
                    RejectedCase{{"--compare", "a", "b", "--seeds", "0:9"},
                                 "--seeds cannot go with --compare: the seeds are those of the "
                                 "files"},
                    RejectedCase{{"--compare", "a", "b", "--mutations", "4"},
                                 "--mutations cannot go with --compare: the settings are those "
                                 "the files were run with"},
                    RejectedCase{{"--compare", "a.png", "b", "--plot", "./a.png"},
                                 "--plot names a file that --compare reads: './a.png'"}));

// Fixed targets: each a decimal from 0 to 1, once, read as the nearest
// double and kept ascending; the export of runs to a new or empty folder of
// at most a million seeds.
INSTANTIATE_TEST_SUITE_P(
    Targets, AcceptedCensusArguments,
    testing::Values(AcceptedCase{{"--seeds", "0:9", "--targets", "1,0.9990,0.5"}, With([](auto& o) {
                                     o.lastSeed = 9;
                                     // Ascending, though the row gives 1 first. The exact
                                     // comparison of doubles holds because '0.9990' and the
                                     // literal 0.999 are the same decimal and both become the
                                     // double nearest to it.
                                     o.targets = {0.5, 0.999, 1.0};
                                 })},
                    AcceptedCase{{"--seeds", "0:999999", "--targets", "0.1", "--ert", "e.csv",
                                  "--ioh", "new-folder-of-a-test"},
                                 With([](auto& o) {
                                     // 0 to 999999 is exactly 1000000 seeds, the most that --ioh
                                     // takes; the rejected row with 0:1000000 is one seed more.
                                     o.lastSeed = 999'999;
                                     o.targets = {0.1};
                                     o.ertFile = "e.csv";
                                     // Parse looks at the file system for this option, so the row
                                     // passes as long as the directory that the tests run in has
                                     // no such entry, or just an empty folder of that name.
                                     o.iohDir = "new-folder-of-a-test";
                                 })}));

// Targets are compared by value, so '0.50' repeats '0.5', and the message quotes both as typed.
// '--ioh d' alone is refused because the default range counts, with its 86400000 seeds. The rows
// with '/' and '/dev/null' rely on a Unix file system: one is a folder that is not empty, the
// other exists but is no folder. --ioh takes part in the check for shared names too, so './d' and
// 'd' clash although one is to be a file and the other a folder.
INSTANTIATE_TEST_SUITE_P(
    Targets, RejectedCensusArguments,
    testing::Values(
        RejectedCase{{"--targets", "0.5,high"},
                     "--targets: 'high' is not a fitness from 0 to 1, such as 0.999 (at most 19 "
                     "digits after the point)"},
        RejectedCase{{"--targets", "1.5"},
                     "--targets: '1.5' is not a fitness from 0 to 1, such as 0.999 (at most 19 "
                     "digits after the point)"},
        RejectedCase{{"--targets", "-0.5"},
                     "--targets: '-0.5' is not a fitness from 0 to 1, such as 0.999 (at most 19 "
                     "digits after the point)"},
        RejectedCase{{"--targets", "0.5,0.50"}, "--targets: '0.50' is the target '0.5' again"},
        RejectedCase{{"--ert", "e.csv"},
                     "--ert needs --targets: the running times are to its targets"},
        RejectedCase{{"--merge", "a", "--targets", "1"},
                     "--targets cannot go with --merge: the targets are those of the tallies"},
        RejectedCase{{"--merge", "a", "--diversity"},
                     "--diversity cannot go with --merge: the columns are those of the tallies"},
        RejectedCase{{"--diversity", "--resume", "t"},
                     "--diversity cannot go with --resume: the columns are those of the tally"},
        RejectedCase{{"--diversity", "--sweep", "elites=0,1"},
                     "--diversity cannot go with --sweep: a sweep counts the columns of every "
                     "census"},
        RejectedCase{{"--diversity", "--diversity"}, "--diversity: given more than once"},
        RejectedCase{{"--compare", "a", "b", "--ioh", "d"},
                     "--ioh cannot go with --compare: a comparison runs no seeds"},
        RejectedCase{{"--ioh", "d"},
                     "--ioh: writes at most 1000000 seeds, which the analyzer "
                     "holds in memory, not 86400000"},
        RejectedCase{{"--seeds", "0:1000000", "--ioh", "d"},
                     "--ioh: writes at most 1000000 seeds, which the analyzer holds in memory, "
                     "not 1000001"},
        RejectedCase{{"--seeds", "0:9", "--ioh", "/"},
                     "--ioh: '/' exists and is not an empty folder"},
        RejectedCase{{"--seeds", "0:9", "--ioh", "/dev/null"},
                     "--ioh: '/dev/null' exists and is not an empty folder"},
        RejectedCase{{"--seeds", "0:9", "--ioh", "d", "--runs", "./d"},
                     "--runs and --ioh name the same file 'd'"}));

// A resumed census is the one its tally describes, which nothing changes;
// its tally may be replaced by the whole census's, but by nothing else.
INSTANTIATE_TEST_SUITE_P(
    Resume, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--resume", "t", "--seeds", "0:9"},
                                 "--seeds cannot go with --resume: the seeds are those of the "
                                 "tally"},
                    RejectedCase{{"--generations", "5", "--resume", "t"},
                                 "--generations cannot go with --resume: the generations are "
                                 "those of the tally"},
                    RejectedCase{{"--resume", "t", "--population-size", "60"},
                                 "--population-size cannot go with --resume: the search is that "
                                 "of the tally"},
                    RejectedCase{{"--resume", "t", "--merge", "a"},
                                 "--merge cannot go with --resume: a resumed census runs seeds"},
                    RejectedCase{{"--resume", "t.csv", "--runs", "./t.csv"},
                                 "--runs names the tally that --resume reads: './t.csv'"},
                    RejectedCase{{"--resume", "t", "--targets", "1"},
                                 "--targets cannot go with --resume: the targets are those of "
                                 "the tally"},
                    RejectedCase{{"--resume"}, "--resume: missing value"}));

// A sweep names settings of the table with values they take, each once, and
// every combination must be a search, before anything runs.
INSTANTIATE_TEST_SUITE_P(
    Sweep, RejectedCensusArguments,
    testing::Values(
        RejectedCase{{"--sweep", "speed=1"},
                     "--sweep: 'speed' is not a setting of the search (population-size, "
                     "parents, elites, mutations, selection, tournament-size, crossover, "
                     "mutation-rate)"},
        RejectedCase{{"--sweep", "selection=rank"},
                     "--sweep: selection: 'rank' is not one of uniform, tournament, ranking, "
                     "roulette"},
        RejectedCase{{"--sweep", "mutations=1,9"},
                     "--sweep: mutations: '9' is not a decimal integer from 0 to 8"},
        RejectedCase{{"--sweep", "mutations=1,"},
                     "--sweep: mutations: '' is not a decimal integer from 0 to 8"},
        RejectedCase{{"--sweep", "mutations=1;"}, "--sweep: '' is not SETTING=VALUE,VALUE..."},
        RejectedCase{{"--sweep", "mutations=1,2,1"}, "--sweep: mutations: 1 is given twice"},
        RejectedCase{{"--sweep", "elites=1;elites=2"}, "--sweep: elites is swept twice"},
        RejectedCase{{"--sweep", "population-size=20,50"},
                     "--sweep: the combination population-size 20 is no search: --parents: the "
                     "default 25 is more than the population size 20; give --parents from 1 to "
                     "20"},
        RejectedCase{{"--population-size", "30", "--sweep", "parents=10,40"},
                     "--sweep: the combination parents 40 is no search: parents: 40 is not from "
                     "1 to 30, the population size"},
        RejectedCase{{"--sweep", "mutations=1", "--mutations", "2"},
                     "--mutations cannot go with --sweep, which sweeps mutations"},
        RejectedCase{{"--sweep", "mutations=1", "--tally", "t"},
                     "--tally cannot go with --sweep: a sweep writes no tally"},
        RejectedCase{{"--sweep", "mutations=1;elites=0,1;parents=5", "--plot", "s.png"},
                     "--plot draws a sweep of one or two settings, not 3"}));

// The settings of a variant, read by the rules of the text library; here
// that the census takes them and checks them together.
INSTANTIATE_TEST_SUITE_P(
    Variants, RejectedCensusArguments,
    testing::Values(RejectedCase{{"--population-size", "20", "--parents", "30"},
                                 "--parents: 30 is not from 1 to 20, the population size"},
                    RejectedCase{{"--elites", "51"},
                                 "--elites: 51 is not from 0 to 50, the population size"},
                    // A default that does not fit is told as the default, not
                    // as a value the user typed.
                    RejectedCase{{"--population-size", "10"},
                                 "--parents: the default 25 is more than the population size "
                                 "10; give --parents from 1 to 10"},
                    RejectedCase{{"--population-size=10", "--parents", "25"},
                                 "--parents: 25 is not from 1 to 10, the population size"},
                    RejectedCase{{"--merge", "a", "--elites", "2"},
                                 "--elites cannot go with --merge: the search is that of the "
                                 "tallies"}));

using test_support::LimitCase;

class HelpLimits : public testing::TestWithParam<LimitCase>
{
};

TEST_P(HelpLimits, AreThoseTheOptionsRead)
{
    // A case can bring further arguments of its own; when these ask for a picture, a build without
    // pictures would refuse them before the limit matters.
    if (AsksForAPicture(GetParam().others)) {
        GTEST_SKIP() << "this build has no pictures";
    }
    test_support::ExpectHelpStatesTheLimitRead<CensusOptions>(CensusUsage(), GetParam());
}

// The expected help text is put together from the same constants that serve as the limits, so a
// new limit needs no change here. The tables above spell their limits out, such as 1000000, 256
// and 86400000, and have to be edited by hand. The seeds row carries '0:' because --seeds reads a
// range and not a single number, and its default ends at ClockSeeds - 1 because the last seed is
// included.
INSTANTIATE_TEST_SUITE_P(
    Table, HelpLimits,
    testing::Values(LimitCase{"0 to " + std::to_string(MaxSeed) +
                                  " (default 0:" + std::to_string(ClockSeeds - 1) + ")",
                              "--seeds=",
                              "0:",
                              MaxSeed,
                              {}},
                    LimitCase{"0 to " + std::to_string(MaxCensusGenerations) + " (default " +
                                  std::to_string(DefaultGenerations) + ")",
                              "--generations=",
                              "",
                              MaxCensusGenerations,
                              {}},
                    LimitCase{"threads to run on, 1 to " + std::to_string(MaxCensusThreads) + ";",
                              "--threads=",
                              "",
                              MaxCensusThreads,
                              {}}));

TEST(CensusUsage, NamesEveryOptionTheColumnsAndTheStatuses)
{
    // The list is written by hand and includes the placeholders, so renaming FILE or N in the help
    // breaks it too. The full usage and the short hint are both searched, so an option listed here
    // has to appear in the two texts.
    for (const auto option :
         {"--seeds FIRST:LAST", "--generations N", "--threads N", "--runs FILE", "--plot FILE",
          "--tally FILE", "--merge FILE...", "--help", "--version"}) {
        // EXPECT lets the loop go on, so one run reports each string that is missing, named by the
        // streamed option.
        EXPECT_NE(CensusUsage().find(option), std::string_view::npos) << option;
        EXPECT_NE(CensusUsageHint().find(option), std::string_view::npos) << option;
    }
    // The newlines are part of what is searched: they fix where the help breaks the long header of
    // the runs file, after 'best_fitness,' and after 'mutations,'. 130 and 143 are the shell's 128
    // plus the signal number, 2 for SIGINT and 15 for SIGTERM.
    for (const auto text :
         {"generation,runs,at_optimum,mean_best_fitness,peak_0.1,peak_0.3,peak_0.5,peak_0.7,"
          "peak_0.9\n",
          "seed,optimum_generation,best_x,best_fitness,\n",
          "generations,population_size,parents,elites,mutations,\n",
          "selection,tournament_size,crossover,mutation_rate\n", "130", "143", "SIGINT",
          "SIGTERM"}) {
        EXPECT_NE(CensusUsage().find(text), std::string_view::npos) << text;
    }
    // The hint has to be a single line without even a closing newline, so code that prints it must
    // end the line itself.
    EXPECT_EQ(CensusUsageHint().find('\n'), std::string_view::npos);
}

} // namespace
} // namespace gapeaks
