// End-to-end tests: the built gapeaks-trace run as a separate process.

#include "ToolProcess.h"

#include <QColor>
#include <QImage>

#include "Fitness.h"
#include "GapeaksVersion.h"
#include "GeneticSearch.h"
#include "QuoteArgument.h"
#include "ScratchDirectory.h"
#include "SearchRun.h"
#include "TraceOptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {
namespace {

ToolRun RunTraceTool(const std::vector<std::string>& args, ToolStdout where = ToolStdout::Capture,
                     ToolStderr errWhere = ToolStderr::Capture)
{
    return RunTool(GAPEAKS_TRACE_PATH, args, where, errWhere);
}

const std::string Header = "generation,best_x,best_fitness,mean_fitness";

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, start)) {
        parts.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.emplace_back(text.substr(start));
    return parts;
}

// The lines of a text whose every line ends in "\n".
std::vector<std::string> Lines(const std::string& text)
{
    EXPECT_TRUE(text.ends_with('\n'));
    auto lines = Split(text, '\n');
    lines.pop_back();
    return lines;
}

// Reads a whole field; a field with anything left over fails the test.
template <class Number> Number Read(const std::string& field)
{
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == field.data() + field.size()) << "'" << field << "'";
    return value;
}

struct Row
{
    int generation;
    double bestX;
    double bestFitness;
    double meanFitness;
    std::vector<int> population;
};

// Checks the CSV shape and returns its rows.
std::vector<Row> ParseCsv(const std::string& text, bool withPopulation)
{
    const auto lines = Lines(text);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) {
        return {};
    }
    EXPECT_EQ(lines[0], withPopulation ? Header + ",population" : Header);
    std::vector<Row> rows;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto fields = Split(lines[i], ',');
        EXPECT_EQ(fields.size(), withPopulation ? 5u : 4u) << lines[i];
        if (fields.size() < 4) {
            break;
        }
        Row row{Read<int>(fields[0]),
                Read<double>(fields[1]),
                Read<double>(fields[2]),
                Read<double>(fields[3]),
                {}};
        if (withPopulation && fields.size() == 5) {
            for (const auto& value : Split(fields[4], ' ')) {
                row.population.push_back(Read<int>(value));
            }
        }
        rows.push_back(row);
    }
    return rows;
}

// The shortest text that reads back to `value`.
std::string Shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(TraceTool, WritesOneRowForTheStartAndOneAfterEachGeneration)
{
    const auto run = RunTraceTool({"--seed", "12345", "--generations", "5", "--population"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\r'), std::string::npos);

    const auto rows = ParseCsv(run.out, true);
    ASSERT_EQ(rows.size(), 6u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].generation, static_cast<int>(i));
        ASSERT_EQ(rows[i].population.size(), 50u);
        for (const int value : rows[i].population) {
            EXPECT_GE(value, 0);
            EXPECT_LE(value, 255);
        }
    }
}

TEST(TraceTool, WithoutPopulationHasFourColumns)
{
    const auto run = RunTraceTool({"--generations", "0", "--seed", "1"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto rows = ParseCsv(run.out, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].generation, 0);
}

// Every number against the search run here from the same seed. Long enough
// that the output outgrows the tool's buffer, so rows cut by a flush show.
TEST(TraceTool, RowsDescribeTheSearchRunFromTheSameSeed)
{
    constexpr int Generations = 1500;
    const auto run = RunTraceTool(
        {"--seed", "2024", "--generations", std::to_string(Generations), "--population"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto rows = ParseCsv(run.out, true);
    ASSERT_EQ(rows.size(), Generations + 1u);

    SearchRun reference(2024);
    const GeneticSearch& search = reference.Search();
    for (const auto& row : rows) {
        SCOPED_TRACE("generation " + std::to_string(search.Generation()));
        ASSERT_EQ(row.generation, search.Generation());

        const double bestX = search.Decode(search.RankList()[1]);
        EXPECT_EQ(row.bestX, bestX);
        EXPECT_EQ(row.bestFitness, Fitness(bestX));
        double sum = 0.0;
        std::vector<int> values;
        for (int k = 1; k <= PopulationSize; ++k) {
            sum += Fitness(search.Decode(k));
            int value = 0;
            for (int g = 1; g <= GeneCount; ++g) {
                value += GeneOf(search.Population()[k], g) << (g - 1);
            }
            values.push_back(value);
        }
        EXPECT_EQ(row.meanFitness, sum / PopulationSize);
        EXPECT_EQ(row.population, values);

        reference.Step();
    }

    // Doubles come out in their shortest exact form, never padded to 17 digits.
    const auto fields = Split(Lines(run.out)[1], ',');
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(fields[static_cast<std::size_t>(i)],
                  Shortest(Read<double>(fields[static_cast<std::size_t>(i)])));
    }
}

TEST(TraceTool, BestFitnessNeverFalls)
{
    for (const char* seed : {"0", "777", "4294967295"}) {
        const auto run = RunTraceTool({"--seed", seed, "--generations", "200"});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const auto rows = ParseCsv(run.out, false);
        ASSERT_EQ(rows.size(), 201u);
        for (std::size_t i = 1; i < rows.size(); ++i) {
            EXPECT_GE(rows[i].bestFitness, rows[i - 1].bestFitness)
                << "seed " << seed << ", generation " << i;
            EXPECT_GE(rows[i].bestFitness, rows[i].meanFitness);
        }
    }
}

TEST(TraceTool, SameSeedGivesTheSameBytesAndAnotherSeedOthers)
{
    const std::vector<std::string> args = {"--seed", "12345", "--generations", "5", "--population"};
    const auto first = RunTraceTool(args);
    const auto second = RunTraceTool(args);
    const auto other = RunTraceTool({"--seed", "12346", "--generations", "5", "--population"});
    ASSERT_EQ(first.exitStatus, 0);
    EXPECT_EQ(first.out, second.out);
    EXPECT_NE(first.out, other.out);
}

TEST(TraceTool, WithoutSeedPrintsTheClockSeedThatRepeatsTheRun)
{
    const auto run = RunTraceTool({"--generations", "20", "--population"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_TRUE(run.err.starts_with("seed ") && run.err.ends_with("\n")) << run.err;
    const std::string seedText = run.err.substr(5, run.err.size() - 6);
    const auto seed = Read<unsigned long long>(seedText);
    EXPECT_LT(seed, 86'400'000u);

    const auto again = RunTraceTool({"--seed", seedText, "--generations", "20", "--population"});
    ASSERT_EQ(again.exitStatus, 0) << again.err;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, run.out);
}

// Test names show the arguments quoted: readable, one line, and short.
std::ostream& operator<<(std::ostream& out, const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        out << QuoteArgument(arg) << ' ';
    }
    return out;
}

// --help and --version are answered wherever they stand, --help first, and
// whatever else is on the line is neither applied nor checked.
struct Answer
{
    std::vector<std::string> args;
    std::string out;
    friend std::ostream& operator<<(std::ostream& stream, const Answer& c)
    {
        return stream << c.args;
    }
};

class TraceToolAnswers : public testing::TestWithParam<Answer>
{
};

TEST_P(TraceToolAnswers, OnStdoutAndNothingElse)
{
    const auto run = RunTraceTool(GetParam().args);
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, GetParam().out);
    EXPECT_EQ(run.err, "");
}

const std::string VersionLine = "gapeaks-trace " + std::string(ProgramVersion) + "\n";

INSTANTIATE_TEST_SUITE_P(
    Table, TraceToolAnswers,
    testing::Values(Answer{{"--help"}, TraceUsage()}, Answer{{"--help", "--bogus"}, TraceUsage()},
                    Answer{{"--bogus", "--help"}, TraceUsage()},
                    Answer{{"--seed", "--help"}, TraceUsage()},
                    Answer{{"--generations", "x", "--help", "--version"}, TraceUsage()},
                    Answer{{"--version", "--help"}, TraceUsage()},
                    Answer{{"--version"}, VersionLine},
                    Answer{{"--population", "--population", "--version"}, VersionLine},
                    Answer{{"--version", "out.csv"}, VersionLine}));

TEST(TraceTool, VersionIsTheProjectVersion)
{
    // The version the build was configured with, handed to this test by
    // CMake itself: the tool must say that one, not any well-formed one.
    const auto run = RunTraceTool({"--version"});
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.out, "gapeaks-trace " GAPEAKS_PROJECT_VERSION "\n");
    EXPECT_EQ(run.err, "");
}

// Parsing is tested in full on its own; these show that the process reports
// a rejection as it should: exit 2, one line plus the hint, nothing on stdout.
struct BadInput
{
    std::vector<std::string> args;
    std::string message;
    friend std::ostream& operator<<(std::ostream& out, const BadInput& c) { return out << c.args; }
};

class TraceToolBadInput : public testing::TestWithParam<BadInput>
{
};

TEST_P(TraceToolBadInput, ExitsWithStatus2AndOnlyAMessage)
{
    const auto run = RunTraceTool(GetParam().args);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gapeaks-trace: " + GetParam().message + "\n" + TraceUsageHint() + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, TraceToolBadInput,
    testing::Values(
        BadInput{{"--seed", "12x"}, "--seed: '12x' is not a decimal integer from 0 to 4294967295"},
        BadInput{{"--seed", "-1"}, "--seed: '-1' is not a decimal integer from 0 to 4294967295"},
        BadInput{{"--generations", "1e3"},
                 "--generations: '1e3' is not a decimal integer from 0 to 2147483647"},
        BadInput{{"--generations", "2147483648"},
                 "--generations: '2147483648' is not a decimal integer from 0 to 2147483647"},
        BadInput{{"--seed", "1", "--generations"}, "--generations: missing value"},
        BadInput{{"--population", "--frobnicate"}, "unknown option '--frobnicate'"},
        BadInput{{"--seed", "1", "out.csv"}, "unexpected argument 'out.csv'"},
        BadInput{{"--seed", "1", "--seed", "2"}, "--seed: given more than once"},
        // What the user typed cannot rewrite the line it is shown in.
        BadInput{{"--seed", "12\u202e34"},
                 "--seed: '12\\u202e34' is not a decimal integer from 0 to 4294967295"},
        BadInput{{"--generations", "\u009b2J"},
                 "--generations: '\\u009b2J' is not a decimal integer from 0 to 2147483647"},
        BadInput{{"--plot", "p.svg", "--\xff\xfe"}, "unknown option '--\\xff\\xfe'"},
        BadInput{{"--seed", std::string(100'000, '7')},
                 "--seed: '" + std::string(100, '7') +
                     "…' (100000 bytes) is not a decimal integer from 0 to 4294967295"}));

// A failed write, in the middle of a run or at its final flush, must end the
// tool with status 1 and say why; the unbounded run shows it also stops.
struct OutputError
{
    std::vector<std::string> args;
    ToolStdout where;
    int error;
    friend std::ostream& operator<<(std::ostream& out, const OutputError& c)
    {
        return out << c.args << (c.where == ToolStdout::DevFull ? " >/dev/full" : " | closed");
    }
};

class TraceToolOutputError : public testing::TestWithParam<OutputError>
{
};

TEST_P(TraceToolOutputError, EndsWithStatus1AndAMessage)
{
    const auto run = RunTraceTool(GetParam().args, GetParam().where);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "gapeaks-trace: cannot write to standard output: " +
                           std::string(std::strerror(GetParam().error)) + "\n");
}

const std::vector<std::string> ShortRun = {"--seed", "5", "--generations", "3"};
const std::vector<std::string> EndlessRun = {"--seed", "5", "--generations", "2147483647",
                                             "--population"};

INSTANTIATE_TEST_SUITE_P(Table, TraceToolOutputError,
                         testing::Values(OutputError{ShortRun, ToolStdout::DevFull, ENOSPC},
                                         OutputError{EndlessRun, ToolStdout::DevFull, ENOSPC},
                                         OutputError{{"--help"}, ToolStdout::DevFull, ENOSPC},
                                         OutputError{{"--version"}, ToolStdout::DevFull, ENOSPC},
                                         OutputError{ShortRun, ToolStdout::ClosedPipe, EPIPE},
                                         OutputError{EndlessRun, ToolStdout::ClosedPipe, EPIPE}));

// A reader that is slow on a pipe left non-blocking: writes meet EAGAIN, and
// the tool must wait for room, not fail.
TEST(TraceTool, FinishesOnANonBlockingPipeWithASlowReader)
{
    // Longer than the tool's buffer, so that it flushes more than once.
    const std::vector<std::string> args = {"--seed", "31", "--generations", "2000", "--population"};
    const auto slow = RunTraceTool(args, ToolStdout::SlowNonBlockingPipe);
    EXPECT_EQ(slow.exitStatus, 0);
    EXPECT_EQ(slow.err, "");
    const auto reference = RunTraceTool(args);
    ASSERT_EQ(reference.exitStatus, 0);
    EXPECT_GT(reference.out.size(), 300'000u);
    EXPECT_EQ(slow.out.size(), reference.out.size());
    EXPECT_TRUE(slow.out == reference.out); // no diff of 400 kB on failure
}

// A run from the clock can be repeated only through its "seed N" line: when
// that line cannot be written the run does not happen, and says so by its
// status (standard error, where it would say more, is what failed).
TEST(TraceTool, DoesNotRunWhenTheSeedCannotBeReported)
{
    const auto run = RunTraceTool({"--generations", "1"}, ToolStdout::Capture, ToolStderr::DevFull);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");

    // A given seed needs no report, so a broken standard error stays unused.
    const auto seeded = RunTraceTool({"--seed", "1", "--generations", "1"}, ToolStdout::Capture,
                                     ToolStderr::DevFull);
    EXPECT_EQ(seeded.exitStatus, 0);
    EXPECT_EQ(ParseCsv(seeded.out, false).size(), 2u);
}

// --plot FILE: created before the run and put in place only after it.
class TraceToolPlot : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

TEST_F(TraceToolPlot, AppearsAfterASuccessfulRun)
{
    const std::string plot = scratch_.PathOf("run.svg");
    const auto run = RunTraceTool({"--seed", "3", "--generations", "4", "--plot", plot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ParseCsv(run.out, false).size(), 5u);
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"run.svg"});
}

// The diversity's two panels are drawn below the others, from the same run
// as the columns written.
TEST_F(TraceToolPlot, WithDiversityHasTwoPanelsMore)
{
    const std::string plain = scratch_.PathOf("plain.png");
    const std::string spread = scratch_.PathOf("spread.png");
    const auto without = RunTraceTool({"--seed", "64", "--plot", plain});
    const auto with = RunTraceTool({"--seed", "64", "--diversity", "--plot", spread});
    ASSERT_EQ(without.exitStatus, 0) << without.err;
    ASSERT_EQ(with.exitStatus, 0) << with.err;
    EXPECT_EQ(Lines(with.out)[0], Header + ",distinct,mean_distance,best_copies");
    const QImage first(QString::fromStdString(plain));
    const QImage second(QString::fromStdString(spread));
    EXPECT_EQ(second.width(), first.width());
    EXPECT_EQ(second.height(), 2 * first.height());
    EXPECT_EQ(second.copy(0, 0, first.width(), first.height()), first);
}

TEST_F(TraceToolPlot, DrawsHowFarBelowOneTheBestAndTheMeanStay)
{
    const std::string plot = scratch_.PathOf("run.png");
    const auto run = RunTraceTool({"--seed", "12345", "--generations", "300", "--plot", plot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(plot), "PNG"));

    // 1 - best fitness in red, a thousandth or less; 1 - mean fitness in
    // blue, near 1: on the logarithmic scale the best lies well below the
    // mean, in the upper panel only.
    const QColor best(0xd6, 0x27, 0x28);
    const QColor mean(0x1f, 0x77, 0xb4);
    long long bestRows = 0;
    long long meanRows = 0;
    int bestCount = 0;
    int meanCount = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel == best) {
                bestRows += y;
                ++bestCount;
            } else if (pixel == mean) {
                meanRows += y;
                ++meanCount;
            }
        }
    }
    ASSERT_GT(bestCount, 200);
    ASSERT_GT(meanCount, 200);
    EXPECT_GT(bestRows / bestCount, meanRows / meanCount + 100);
    EXPECT_LT(bestRows / bestCount, image.height() / 2);
}

// What a best holds from one generation to the next is drawn as steps: every
// segment of the x of the best (near black) and of 1 - best fitness (red) in
// the SVG runs level or upright, none slanted through values never held.
TEST_F(TraceToolPlot, DrawsTheBestAsSteps)
{
    for (const char* generations : {"100", "100000"}) {
        const std::string plot = scratch_.PathOf("run.svg");
        const auto run =
            RunTraceTool({"--seed", "99805", "--generations", generations, "--plot", plot});
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        const std::string svg = ScratchDirectory::Contents(plot);
        for (const std::string colour : {"#222222", "#d62728"}) {
            int segments = 0;
            // Each stroke group of the colour, up to the end of the group.
            for (std::size_t at = svg.find("stroke=\"" + colour + "\""); at != std::string::npos;
                 at = svg.find("stroke=\"" + colour + "\"", at + 1)) {
                const std::size_t end = svg.find("</g>", at);
                for (std::size_t line = svg.find("points=\"", at); line < end;
                     line = svg.find("points=\"", line + 1)) {
                    double x0 = 0;
                    double y0 = 0;
                    double x1 = 0;
                    double y1 = 0;
                    ASSERT_EQ(std::sscanf(svg.c_str() + line, "points=\"%lf,%lf %lf,%lf", &x0, &y0,
                                          &x1, &y1),
                              4);
                    EXPECT_TRUE(x0 == x1 || y0 == y1)
                        << colour << ": " << svg.substr(line, 60) << ", " << generations;
                    ++segments;
                }
            }
            EXPECT_GE(segments, 3) << colour << ", " << generations;
        }
    }
}

// Qt cuts an axis label that is wider than an even share of the axis short
// ("2000..."); the labels of a million generations stand apart and whole.
TEST_F(TraceToolPlot, LabelsAMillionGenerationsInFull)
{
    const std::string plot = scratch_.PathOf("run.svg");
    const auto run = RunTraceTool({"--seed", "135", "--generations", "1000000", "--plot", plot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string svg = ScratchDirectory::Contents(plot);
    for (const char* label : {">200000<", ">500000<"}) {
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    }
    EXPECT_EQ(svg.find("...<"), std::string::npos);
}

TEST_F(TraceToolPlot, ThatCannotBeCreatedStopsTheToolBeforeTheRun)
{
    const std::string plot = scratch_.PathOf("missing/run.svg");
    // No seed given: not even the seed line comes out.
    const auto run = RunTraceTool({"--generations", "4", "--plot", plot});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "gapeaks-trace: cannot create " + QuoteArgument(plot) +
                           ": No such file or directory\n");
    EXPECT_TRUE(scratch_.Names().empty());
}

TEST_F(TraceToolPlot, OfAFailedRunLeavesTheOldFileAsItWas)
{
    const std::string plot = scratch_.PathOf("run.svg");
    ASSERT_TRUE(ScratchDirectory::Put(plot, "old plot\n"));
    for (const auto where : {ToolStdout::DevFull, ToolStdout::ClosedPipe}) {
        const auto run = RunTraceTool({"--seed", "3", "--plot", plot}, where);
        EXPECT_EQ(run.exitStatus, 1) << run.err;
        EXPECT_EQ(ScratchDirectory::Contents(plot), "old plot\n");
        EXPECT_EQ(scratch_.Names(), std::set<std::string>{"run.svg"});
    }
}

TEST_F(TraceToolPlot, IsNotCreatedWhenTheArgumentsAreBad)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--plot", scratch_.PathOf("run.svg"), "--seed", "x"},
        // A name that promises another format.
        {"--plot", scratch_.PathOf("run.jpg"), "--seed", "1"},
    };
    for (const auto& args : bad) {
        const auto run = RunTraceTool(args);
        EXPECT_EQ(run.exitStatus, 2) << args[1];
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(scratch_.Names().empty());
    }
}

// What the picture says of a run: whether and when it reaches fitness 1, or
// on which peak it is stuck, and a logarithmic generation axis for a long
// run.
struct PlotOutcome
{
    std::string seed;
    std::string generations;
    std::string title;
    bool logarithmic = false;

    friend void PrintTo(const PlotOutcome& c, std::ostream* out)
    {
        *out << "seed " << c.seed << ", " << c.generations << " generations";
    }
};

class TraceToolPlotOutcome : public testing::TestWithParam<PlotOutcome>
{
protected:
    ScratchDirectory scratch_;
};

TEST_P(TraceToolPlotOutcome, SaysWhetherAndWhenFitnessOneIsReached)
{
    const PlotOutcome& outcome = GetParam();
    const std::string plot = scratch_.PathOf("run.svg");
    const auto run = RunTraceTool(
        {"--seed", outcome.seed, "--generations", outcome.generations, "--plot", plot});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string svg = ScratchDirectory::Contents(plot);
    EXPECT_NE(svg.find("<title>" + outcome.title + "</title>"), std::string::npos) << outcome.title;
    EXPECT_EQ(svg.find("logarithmic scale") != std::string::npos, outcome.logarithmic);
    EXPECT_NE(svg.find("Where its best chromosome stands"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, TraceToolPlotOutcome,
    testing::Values(
        // Seed 64 stays on the peak at 0.1; seed 99805 gets to 0.5 late.
        PlotOutcome{"64", "100",
                    "The run from seed 64 does not reach fitness 1 within 100 generations; stuck "
                    "at the peak near 0.1, fitness 0.9981942722836109"},
        PlotOutcome{"99805", "100", "The run from seed 99805 reaches fitness 1 at generation 96"},
        PlotOutcome{"99805", "95",
                    "The run from seed 99805 does not reach fitness 1 within 95 generations; "
                    "stuck at the peak near 0.7, fitness 0.9995482960735246"},
        PlotOutcome{"135", "300", "The run from seed 135 reaches fitness 1 at generation 8"},
        PlotOutcome{"135", "301", "The run from seed 135 reaches fitness 1 at generation 8", true}),
    [](const testing::TestParamInfo<PlotOutcome>& run) {
        return "seed" + run.param.seed + "_generations" + run.param.generations;
    });

// The trace cannot stop part-way and still draw its run: every signal that
// ends a process ends it at once, by that signal, with the old plot as it was,
// nothing half-written left and no core file.
class TraceToolEnded : public TraceToolPlot, public testing::WithParamInterface<int>
{
};

TEST_P(TraceToolEnded, LeavesTheOldPlotAndNothingElse)
{
    const std::string plot = scratch_.PathOf("run.png");
    ASSERT_TRUE(ScratchDirectory::Put(plot, "old plot\n"));
    const CoreFilesAllowed cores;
    const auto run = RunToolAndSignal(
        GAPEAKS_TRACE_PATH, {"--seed", "1", "--generations", "1000000", "--plot", plot},
        [](int pid) { return BytesOnDescriptor(pid, 1) > 0; }, GetParam());
    EXPECT_EQ(run.signal, GetParam()) << run.exitStatus << run.err;
    EXPECT_FALSE(run.coreDumped);
    EXPECT_TRUE(run.out.starts_with(Header)) << run.out.substr(0, 100);
    EXPECT_EQ(ScratchDirectory::Contents(plot), "old plot\n");
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"run.png"});
}

INSTANTIATE_TEST_SUITE_P(Signals, TraceToolEnded,
                         testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGALRM,
                                         SIGKILL),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

// Standard output named as the plot, through a link whose name says PNG: the
// picture follows the rows there. (/dev/stdout itself names no picture.)
TEST_F(TraceToolPlot, OnStandardOutputFollowsTheRows)
{
    const std::vector<std::string> args = {"--seed", "1", "--generations", "3"};
    const auto rows = RunTraceTool(args);
    ASSERT_EQ(rows.exitStatus, 0);
    const std::string link = scratch_.PathOf("out.png");
    ASSERT_EQ(::symlink("/dev/stdout", link.c_str()), 0);
    auto withPlot = args;
    withPlot.insert(withPlot.end(), {"--plot", link});
    const auto run = RunTraceTool(withPlot);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_TRUE(run.out.starts_with(rows.out));
    EXPECT_TRUE(run.out.substr(rows.out.size()).starts_with("\x89PNG\r\n"));
    QImage image;
    EXPECT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(run.out.data() + rows.out.size()),
                                   static_cast<int>(run.out.size() - rows.out.size()), "PNG"));
}

// A full disk under the picture: the message names it.
TEST_F(TraceToolPlot, OnAFullDiskSaysSo)
{
    const std::string link = scratch_.PathOf("full.png");
    ASSERT_EQ(::symlink("/dev/full", link.c_str()), 0);
    const auto run = RunTraceTool({"--seed", "1", "--generations", "3", "--plot", link});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "gapeaks-trace: cannot draw " + QuoteArgument(link) +
                           ": cannot write the plot: No space left on device\n");
}

TEST_F(TraceToolPlot, ClosedStandardOutputIsWhatItBlames)
{
    const auto run =
        RunTraceTool({"--seed", "1", "--plot", scratch_.PathOf("run.png")}, ToolStdout::Closed);
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "gapeaks-trace: cannot write to standard output: Bad file descriptor\n");
    EXPECT_TRUE(scratch_.Names().empty());
}

} // namespace
} // namespace gapeaks
