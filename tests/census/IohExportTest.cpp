// The export for IOHanalyzer, run as a process and read back by the format
// the README states: the meta file's fields, one block per seed in the data
// file, and both against the runs file and the running times of the same
// census.
#include "Fitness.h"
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

// Runs the census tool as a child process and checks the folder it exports against the other
// outputs of the same process. One census of 300 seeds writes the running-time table, the runs
// file and the folder; the test then reads the meta file, cuts the data file into blocks and
// matches block, meta entry and runs row by seed. While it goes through the seeds it adds up
// evaluations and successes, from which it rebuilds the table's row at the end. A second, failing
// census checks that nothing is left behind.
ToolRun RunCensus(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_CENSUS_PATH, args, ToolStdout::Capture);
}

// A set, because a directory is listed in no particular order. Subfolders are named but not
// entered, so each level needs its own call.
std::set<std::string> NamesIn(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The line end after the last line adds no empty line: "a\nb\n" gives two. The counts of rows and
// blocks below rely on this.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// One run's block of the data file: its lines after the header, as
// evaluations and the text of raw_y.
struct Block
{
    // raw_y stays text so that its exact spelling can be compared, and is turned into a number
    // just where order matters.
    std::vector<std::pair<std::uint64_t, std::string>> lines;
};

// Gives the shortest text that reads back to the same double, so 1.0 becomes "1", the spelling
// looked for in the data file.
std::string Plain(double value)
{
    char text[32];
    // to_chars writes no terminating null; the end it returns bounds the string.
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Without an elite, so that the best so far differs from the best of the
// last generation.
TEST(IohExport, HoldsOneRunPerSeedAsTheFormatSaysAndAgreesWithTheRunsAndTheirTimes)
{
    constexpr int Seeds = 300;
    // The first population costs N evaluations and every generation N more: 50 + 60 * 50 = 3050.
    constexpr std::uint64_t N = 50, Generations = 60, Budget = N + Generations * N;
    const ScratchDirectory scratch;
    const std::string dir = scratch.PathOf("ioh");
    std::filesystem::create_directory(dir); // empty: taken as new
    const auto run =
        RunCensus({"--seeds", "0:" + std::to_string(Seeds - 1), "--generations",
                   std::to_string(Generations), "--elites", "0", "--targets", "1", "--ert",
                   scratch.PathOf("ert.csv"), "--runs", scratch.PathOf("runs.csv"), "--ioh", dir});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Nothing beside the two files, nor left beside the folder.
    EXPECT_EQ(NamesIn(dir),
              (std::set<std::string>{"IOHprofiler_f1_gapeaks.json", "data_f1_gapeaks"}));
    EXPECT_EQ(NamesIn(dir + "/data_f1_gapeaks"), std::set<std::string>{"IOHprofiler_f1_DIM8.dat"});
    // An exact set, so a temporary folder left beside the export would fail here.
    EXPECT_EQ(NamesIn(scratch.Path()), (std::set<std::string>{"ert.csv", "ioh", "runs.csv"}));

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromStdString(ScratchDirectory::Contents(dir + "/IOHprofiler_f1_gapeaks.json")),
        &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // A missing or mistyped field reads as "" or 0 from here on, so it shows up as a failed
    // comparison and not as a crash.
    const QJsonObject meta = document.object();
    EXPECT_EQ(meta["version"].toString(), "0.3.3");
    EXPECT_EQ(meta["suite"].toString(), "gapeaks");
    EXPECT_EQ(meta["function_id"].toInt(), 1);
    EXPECT_EQ(meta["function_name"].toString(), "gapeaks");
    EXPECT_EQ(meta["maximization"], QJsonValue(true));
    EXPECT_EQ(meta["algorithm"]["name"].toString(), "gapeaks");
    // Just the generations and elites were given above; the other settings must appear with their
    // defaults. The text goes on after the last word, hence a prefix.
    EXPECT_TRUE(meta["algorithm"]["info"].toString().startsWith(
        "population_size 50, parents 25, elites 0, mutations 2, selection uniform, "
        "tournament_size 2, crossover one-point, mutation_rate none, generations 60; gapeaks "));
    EXPECT_EQ(meta["attributes"].toArray(), QJsonArray({"evaluations", "raw_y"}));
    const QJsonArray scenarios = meta["scenarios"].toArray();
    ASSERT_EQ(scenarios.size(), 1);
    EXPECT_EQ(scenarios[0]["dimension"].toInt(), 8);
    EXPECT_EQ(scenarios[0]["path"].toString(), "data_f1_gapeaks/IOHprofiler_f1_DIM8.dat");
    const QJsonArray runs = scenarios[0]["runs"].toArray();
    ASSERT_EQ(runs.size(), Seeds);

    // The blocks, each begun by its header line.
    std::vector<Block> blocks;
    for (const std::string& line :
         Lines(ScratchDirectory::Contents(dir + "/data_f1_gapeaks/IOHprofiler_f1_DIM8.dat"))) {
        if (line == "evaluations raw_y") {
            blocks.emplace_back();
            continue;
        }
        // Text before the first header line has no block to go to, and back() on an empty vector
        // is undefined.
        ASSERT_FALSE(blocks.empty()) << line;
        // "150 0.75" becomes 150 and "0.75"; a further column would stay in the text and spoil the
        // comparisons.
        const std::size_t space = line.find(' ');
        ASSERT_NE(space, std::string::npos) << line;
        blocks.back().lines.emplace_back(std::stoull(line.substr(0, space)),
                                         line.substr(space + 1));
    }
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(Seeds));

    const std::vector<std::string> runRows =
        Lines(ScratchDirectory::Contents(scratch.PathOf("runs.csv")));
    // One header row, so the row of a seed is at seed + 1.
    ASSERT_EQ(runRows.size(), static_cast<std::size_t>(Seeds) + 1);
    std::uint64_t evaluationsSum = 0, successes = 0;
    bool bestFellBack = false;
    for (int seed = 0; seed < Seeds; ++seed) {
        const Block& block = blocks[static_cast<std::size_t>(seed)];
        ASSERT_FALSE(block.lines.empty());
        EXPECT_EQ(block.lines[0].first, N) << seed; // generation 0
        // A block holds improvements alone: evaluations and fitness both rise strictly from line
        // to line.
        for (std::size_t l = 1; l < block.lines.size(); ++l) {
            EXPECT_GT(block.lines[l].first, block.lines[l - 1].first) << seed;
            EXPECT_EQ((block.lines[l].first - N) % N, 0u) << seed; // whole generations
            EXPECT_GT(std::stod(block.lines[l].second), std::stod(block.lines[l - 1].second))
                << seed;
        }
        const QJsonObject entry = runs[seed].toObject();
        EXPECT_EQ(entry["instance"].toInteger(), seed);
        // The whole budget, also for a run that reached fitness 1 early.
        EXPECT_EQ(entry["evals"].toInteger(), static_cast<qint64>(Budget));
        const QJsonObject best = entry["best"].toObject();
        EXPECT_EQ(best["evals"].toInteger(), static_cast<qint64>(block.lines.back().first)) << seed;
        const double y = best["y"].toDouble();
        EXPECT_EQ(Plain(y), block.lines.back().second) << seed;
        const QJsonArray x = best["x"].toArray();
        ASSERT_EQ(x.size(), 8);
        int value = 0;
        for (int g = 0; g < 8; ++g) {
            // Gene 0 is the lowest bit: 1,0,1,0,0,0,0,0 gives 1 + 4 = 5, the index into the
            // fitness table.
            value |= x[g].toInt() << g;
        }
        EXPECT_EQ(GridFitness()[static_cast<std::size_t>(value)], y) << seed;

        // The first generation at fitness 1, as the runs file has it, and
        // the best fitness of the last generation.
        std::vector<std::string> fields;
        std::istringstream row(runRows[static_cast<std::size_t>(seed) + 1]);
        // Empty fields between commas are kept, which is how a run that never reached fitness 1
        // shows in field 1.
        for (std::string field; std::getline(row, field, ',');) {
            fields.push_back(field);
        }
        ASSERT_GE(fields.size(), 4u);
        const auto atOne = std::find_if(block.lines.begin(), block.lines.end(),
                                        [](const auto& line) { return line.second == "1"; });
        const bool reached = atOne != block.lines.end();
        // Evaluations back to a generation: 150 gives (150 - 50) / 50 = 2.
        EXPECT_EQ(fields[1], reached ? std::to_string((atOne->first - N) / N) : std::string())
            << seed;
        // A run that failed adds its full budget. With one run at 150 and one that failed, the sum
        // is 150 + 3050 = 3200 over one success, so the expected time is 3200.
        evaluationsSum += reached ? atOne->first : Budget;
        successes += reached ? 1u : 0u;
        bestFellBack |= reached && fields[3] != "1";
    }
    EXPECT_TRUE(bestFellBack); // the fixture holds runs that lost fitness 1 again
    // Guards the division below.
    ASSERT_GT(successes, 0u);
    const std::vector<std::string> ert =
        Lines(ScratchDirectory::Contents(scratch.PathOf("ert.csv")));
    ASSERT_EQ(ert.size(), 2u);
    // The closing comma ends the number, so 3200 does not pass for 3200.5; the columns after it
    // are not compared.
    const std::string expected =
        "1," + std::to_string(Seeds) + "," + std::to_string(successes) + "," +
        Plain(static_cast<double>(evaluationsSum) / static_cast<double>(successes)) + ",";
    EXPECT_TRUE(ert[1].starts_with(expected)) << ert[1] << " against " << expected;
}

// A folder that cannot be made leaves nothing, and no table rows either.
TEST(IohExport, ThatCannotBeMadeEndsWithStatus1AndLeavesNothing)
{
    const ScratchDirectory scratch;
    // The parent folder does not exist, so the export fails whatever the user's rights are.
    const std::string dir = scratch.PathOf("missing/ioh");
    const auto run = RunCensus({"--seeds", "0:9", "--ioh", dir});
    EXPECT_EQ(run.exitStatus, 1);
    // The table goes to standard output, so the folder has to be tried before the first row is
    // written.
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.starts_with("gapeaks-census: cannot create a folder beside '" + dir +
                                    "': No such file or directory"))
        << run.err;
    // Not even the missing parent may have been made.
    EXPECT_TRUE(NamesIn(scratch.Path()).empty());
}

} // namespace
} // namespace gapeaks
