// gapeaks-census --compare, run as a process: its table against the two
// censuses whose runs files it reads, and the files it refuses.
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

// Runs the census tool as a separate process and checks what its comparison of two runs files
// prints, how it exits and which inputs it refuses. The tests first make real runs files through
// the fixture, which also keeps the table each census printed, then hand two paths to the tool and
// check its exit status, output and error text. Some tests edit a copy of a runs file or write one
// by hand, to get contents that a census run did not produce. In these tests status 0 goes with a
// printed table, status 1 with files that cannot be compared and status 2 with a wrong command
// line; both refusals leave the output empty.
ToolRun Census(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args);
}

// Splits comma-separated text into rows of fields, with no quoting. A newline at the very end adds
// no row, and an empty last field is dropped: "7,3," gives two fields, while "7,,3" gives three
// with an empty one in the middle. Callers that index a row must allow for a short one.
std::vector<std::vector<std::string>> Rows(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> fields;
        std::istringstream in(line);
        for (std::string field; std::getline(in, field, ',');) {
            fields.push_back(field);
        }
        rows.push_back(fields);
    }
    return rows;
}

// googletest builds a new fixture for each test, so the tables kept here start empty every time
// and tests can reuse names such as "window.csv".
class CensusCompare : public testing::Test
{
protected:
    // The runs file of a census of `seeds` with the extra options.
    std::string RunsOf(const std::string& name, const std::string& seeds,
                       std::vector<std::string> options = {}, const std::string& generations = "60")
    {
        const std::string path = scratch_.PathOf(name);
        // Appended after the caller's options, so a test passes only what differs from the default
        // search. The number of generations is a parameter of its own because it is set here on
        // every run.
        options.insert(options.end(),
                       {"--seeds", seeds, "--generations", generations, "--runs", path});
        const auto run = Census(options);
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a string.
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        tables_[name] = run.out;
        return path;
    }

    ScratchDirectory scratch_;
    // What each census printed, by the bare file name given to RunsOf, not by the path it returns.
    // Looking up a name that was never run would insert an empty table.
    std::map<std::string, std::string> tables_;
};

TEST_F(CensusCompare, SidesAddUpToEachCensusAtFitnessOne)
{
    // Both censuses cover the same 3000 seeds (86392999 - 86390000 + 1) and differ only in their
    // mutations, so each run of the first has its partner in the second.
    const std::string first = RunsOf("window.csv", "86390000:86392999");
    const std::string second = RunsOf("four.csv", "86390000:86392999", {"--mutations", "4"});
    const auto compare = Census({"--compare", first, second, "--generations", "60"});
    ASSERT_EQ(compare.exitStatus, 0) << compare.err;
    const auto rows = Rows(compare.out);
    const auto a = Rows(tables_["window.csv"]);
    const auto b = Rows(tables_["four.csv"]);
    // A header and one row for each generation from 0 to 60, so 1 + 61. It must hold before the
    // loop indexes the rows.
    ASSERT_EQ(rows.size(), 62u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"generation", "runs", "both", "first_only",
                                                 "second_only", "neither"}));
    // Row 0 is the header, so row g holds generation g - 1, which is what the failure messages
    // print. The census tables have the same layout and are read at the same index.
    for (std::size_t g = 1; g < rows.size(); ++g) {
        const auto count = [&](std::size_t column) { return std::stoull(rows[g][column]); };
        EXPECT_EQ(rows[g][0], a[g][0]);
        EXPECT_EQ(count(1), 3000u);
        // At fitness 1 under the first: both or the first only; likewise the
        // second. With an elite, a run at fitness 1 stays there.
        EXPECT_EQ(count(2) + count(3), std::stoull(a[g][2])) << "generation " << g - 1;
        EXPECT_EQ(count(2) + count(4), std::stoull(b[g][2])) << "generation " << g - 1;
        // The four groups split the runs without overlap: each pair is at fitness 1 in both files,
        // in one of them or in neither.
        EXPECT_EQ(count(2) + count(3) + count(4) + count(5), 3000u);
    }
    // Only the start is compared; the figures after the colon are left open.
    EXPECT_TRUE(compare.err.starts_with("gapeaks-census: 3000 runs of the same seeds (first: "
                                        "mutations 2 · second: mutations 4), at fitness 1 by "
                                        "generation 60: "))
        << compare.err;
}

// What each file covers: the generations by default those the files ran, no
// more than they ran, the settings in which they differ named, and files
// written before the rows said so still read, with a line that says so.
TEST_F(CensusCompare, TakesTheGenerationsAndNamesTheSettingsTheFilesRan)
{
    const std::string window = RunsOf("window.csv", "0:199");
    const std::string variant =
        RunsOf("variant.csv", "0:199", {"--population-size", "100", "--parents", "50"});
    // Same seeds and settings as the window file, for the case where the two sides do not differ
    // and share one label.
    const std::string same = RunsOf("same.csv", "0:199");
    const std::string tournament =
        RunsOf("tournament.csv", "0:199", {"--selection", "tournament", "--tournament-size", "5"});
    const std::string rate = RunsOf("rate.csv", "0:199", {"--mutation-rate", "0.01"});
    const std::string early = scratch_.PathOf("early.csv");
    {
        std::ofstream out(early);
        // Copies only the first four columns, header included, which gives the older form without
        // generations and settings. The size checks are needed because Rows drops an empty last
        // field, and a missing column must still be written as empty to keep four fields.
        for (const auto& row : Rows(ScratchDirectory::Contents(window))) {
            out << row[0] << ',' << (row.size() > 1 ? row[1] : "") << ','
                << (row.size() > 2 ? row[2] : "") << ',' << (row.size() > 3 ? row[3] : "") << '\n';
        }
    }
    const std::string runs = "gapeaks-census: 200 runs of the same seeds";
    const std::string unknown = " names neither its generations nor its settings, as runs files "
                                "did before: they are unknown\n";
    const struct
    {
        std::vector<std::string> args;
        std::size_t generations;
        std::string says;
    } cases[] = {
        {{window, variant},
         60,
         runs + " (first: population-size 50, parents 25 · second: population-size 100, parents "
                "50), at fitness 1 by generation 60: "},
        // Each side named by what it uses: no tournament's size without a
        // tournament, the chances against a rate.
        {{window, tournament},
         60,
         runs + " (first: selection uniform · second: selection tournament, tournament-size "
                "5), at fitness 1 by generation 60: "},
        {{window, rate},
         60,
         runs + " (first: mutations 2 · second: mutation-rate 0.01), at fitness 1 by generation "
                "60: "},
        {{window, same, "--generations", "7"},
         7,
         runs + " (both: the window's search), at fitness 1 by generation 7: "},
        {{early, variant, "--generations", "60"},
         60,
         "gapeaks-census: '" + early + "'" + unknown + runs + ", at fitness 1 by generation 60: "},
        {{early, early},
         100,
         "gapeaks-census: '" + early + "' and '" + early +
             "' name neither their generations nor their settings, as runs files did before: "
             "they are unknown\n" +
             runs + ", at fitness 1 by generation 100: "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--compare"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = Census(args);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // Generation 0 and the header add two rows to the last generation: 7 gives 9 rows, 60
        // gives 62.
        EXPECT_EQ(Rows(run.out).size(), c.generations + 2) << c.args[0];
        EXPECT_TRUE(run.err.starts_with(c.says)) << run.err;
        // Counts the lines too, so an unexpected extra notice fails the case. The expected text
        // stops before the end of its last line, hence the one added: the case with one early file
        // has one newline in it and must print two lines.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'),
                  std::count(c.says.begin(), c.says.end(), '\n') + 1)
            << run.err;
    }

    // The picture's legend names the two sides by the same settings.
    const std::string plot = scratch_.PathOf("compare.svg");
    // Fatal on failure, since the next lines read the picture this run has to write.
    ASSERT_EQ(Census({"--compare", window, variant, "--plot", plot}).exitStatus, 0);
    const std::string svg = ScratchDirectory::Contents(plot);
    EXPECT_NE(svg.find("first: population-size 50, parents 25"), std::string::npos);
    EXPECT_NE(svg.find("second: population-size 100, parents 50"), std::string::npos);
}

TEST_F(CensusCompare, RefusesOtherGenerationsAndMoreThanTheFilesRan)
{
    const std::string ten = RunsOf("ten.csv", "0:99", {}, "10");
    const std::string sixty = RunsOf("sixty.csv", "0:99");
    const std::string changed = scratch_.PathOf("changed.csv");
    {
        std::string text = ScratchDirectory::Contents(sixty);
        const std::size_t third = text.find('\n', text.find('\n') + 1) + 1;
        // The character before ",uniform" is the last digit of the mutations field, so
        // "1,2,uniform" becomes "1,4,uniform". The length stays the same and the row is still well
        // formed; it just disagrees with the row before it.
        text[text.find(",uniform", third) - 1] = '4'; // mutations 4 on the second row
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the tool opens it.
        std::ofstream(changed) << text;
    }
    const struct
    {
        std::vector<std::string> args;
        std::string says;
    } cases[] = {
        {{ten, sixty},
         "'" + ten + "' and '" + sixty +
             "' are of different generations, 10 and 60: their runs cannot be paired generation "
             "by generation"},
        {{ten, ten, "--generations", "11"},
         "--generations 11 is more than the 10 generations of '" + ten + "'"},
        {{sixty, changed},
         "'" + changed +
             "', line 3: its generations and settings are not those of the rows "
             "before"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--compare"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = Census(args);
        // Status 1 even for too large a --generations: the limit comes from the file's contents,
        // not from the form of the command line.
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "gapeaks-census: " + c.says + "\n");
    }
}

TEST_F(CensusCompare, RefusesFilesItCannotPair)
{
    const std::string first = RunsOf("first.csv", "0:99");
    // Also 100 seeds, so the number of rows matches and only the seeds themselves tell the files
    // apart, from the first row on.
    const std::string shifted = RunsOf("shifted.csv", "1:100");
    // The same seeds as the first file without the last one, so the two agree up to seed 98 and
    // then one ends.
    const std::string shorter = RunsOf("shorter.csv", "0:98");
    const std::string text = ScratchDirectory::Contents(first);
    const auto write = [this](const std::string& name, const std::string& contents) {
        const std::string path = scratch_.PathOf(name);
        std::ofstream(path) << contents;
        return path;
    };
    std::string changed = text;
    // Picks a replacement that differs from the byte already there: a '9' becomes '8', anything
    // else becomes '9'. Without the choice, a '9' in the middle would leave the file unchanged.
    changed[text.size() / 2] = changed[text.size() / 2] == '9' ? '8' : '9';
    const std::string table = write("table.csv", tables_["first.csv"]);
    // Takes off the final newline and the four characters before it, so the last row is
    // incomplete.
    const std::string cut = write("cut.csv", text.substr(0, text.size() - 5));
    const std::string damaged = write("damaged.csv", changed);
    const std::string empty = write("empty.csv", "");
    const struct
    {
        std::string second;
        std::string says;
    } cases[] = {
        {shifted, "cover different seeds: they part at their first rows"},
        {shorter, "cover different seeds: they part after seed 98"},
        {table, "is not a runs file of gapeaks-census"},
        {cut, "ends in the middle of a line"},
        {damaged, "not a row of a runs file"},
        {empty, "is empty"},
        {scratch_.PathOf("missing.csv"), "cannot read"},
    };
    for (const auto& c : cases) {
        const auto run = Census({"--compare", first, c.second});
        EXPECT_EQ(run.exitStatus, 1) << c.second;
        EXPECT_EQ(run.out, "") << c.second;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        // The first newline must be the last character, so the message is a single line. Empty
        // text would pass this check, as npos equals 0 - 1 in an unsigned size; the search before
        // it rules that out.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// Rows in their form that no census writes: each file is refused by the line
// that shows it, also when compared with itself.
TEST_F(CensusCompare, RefusesRowsNoCensusWrites)
{
    const std::string early = "seed,optimum_generation,best_x,best_fitness\n";
    const std::string covered =
        "seed,optimum_generation,best_x,best_fitness,generations,"
        "population_size,parents,elites,mutations,selection,tournament_size,"
        "crossover,mutation_rate\n";
    const std::string notARow = ", line 2: not a row of a runs file: ";
    const std::string third = ", line 3: not a row of a runs file: ";
    const std::string first = "0,5,0.5,1,100,50,25,1,2,uniform,2,one-point,none\n";
    // Each row breaks one rule and keeps the rest plausible. The one with 18 fields, for example,
    // repeats five settings in the middle, so it starts and ends just like a valid row of 13.
    const struct
    {
        std::string rows;
        std::string says;
        std::string header;
    } cases[] = {
        // Rows after the first that end alike, read up to their end.
        {first + "1,101,0.5,1,100,50,25,1,2,uniform,2,one-point,none\n",
         third + "optimum_generation 101 is past its 100 generations", covered},
        {first + "1,5,0.1015625,0.9981942722836109,100,50,25,1,2,uniform,2,one-point,none\n",
         third + "optimum_generation is 5 but best_fitness is not 1, which a run with an elite "
                 "keeps",
         covered},
        {first + "01,5,0.5,1,100,50,25,1,2,uniform,2,one-point,none\n",
         third + "seed '01' has a leading zero, which the census never writes", covered},
        {first + "1,5,0.5,1,100,50,25,1,2,100,50,25,1,2,uniform,2,one-point,none\n",
         third + "it has 18 fields, not 13", covered},
        {first + "1,5,0.5,1,100,50,25,0,2,uniform,2,one-point,none\n",
         ", line 3: its generations and settings are not those of the rows before", covered},
        // The seed after 4294967295 is none, not 0.
        {"4294967295,3,0.5,1\n0,3,0.5,1\n", ", line 3: seed 0 does not follow seed 4294967295",
         early},
        {"0,2000000,0.5,1\n",
         notARow + "optimum_generation '2000000' is not a decimal integer from 0 to 1000000",
         early},
        {"0,,0.5,1\n",
         notARow + "best_fitness is 1 but optimum_generation is empty: the run "
                   "was at fitness 1 at some generation",
         early},
        {"0,005,0.5,1\n",
         notARow + "optimum_generation '005' has a leading zero, which the census never writes",
         early},
        {"00,3,0.5,1\n", notARow + "seed '00' has a leading zero, which the census never writes",
         early},
    };
    for (const auto& c : cases) {
        const std::string path = scratch_.PathOf("forged.csv");
        // Opening the file again truncates it, so nothing of the previous case remains under the
        // shared name.
        std::ofstream(path) << c.header << c.rows;
        // With the same file on both sides the seeds and settings cannot differ between them, so a
        // refusal has to come from the rows themselves.
        const auto run = Census({"--compare", path, path});
        EXPECT_EQ(run.exitStatus, 1) << c.rows;
        EXPECT_EQ(run.out, "") << c.rows;
        EXPECT_EQ(run.err, "gapeaks-census: '" + path + "'" + c.says + "\n");
    }
}

TEST_F(CensusCompare, TakesTwoFilesAndNoSeeds)
{
    // A valid runs file, so what is refused below is the command line: one file, three files, or a
    // comparison mixed with options that belong to running or merging a census.
    const std::string first = RunsOf("first.csv", "0:9");
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"--compare", first},
                                               {"--compare", first, first, first},
                                               {"--compare", first, first, "--seeds", "0:9"},
                                               {"--compare", first, first, "--parents", "10"},
                                               {"--compare", first, first, "--merge", first}}) {
        const auto run = Census(args);
        // Status 2 sets a wrong command line apart from the status 1 of files that were read and
        // refused.
        EXPECT_EQ(run.exitStatus, 2) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

} // namespace
} // namespace gapeaks
