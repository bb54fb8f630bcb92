// The tally file and the merge of tallies: what is written reads back to the
// same counts and sums, any split of a census adds up to the whole, and every
// file or set of files that cannot stand for one census is refused, saying why.
#include "Census.h"
#include "CensusColumns.h"
#include "CensusCsv.h"
#include "TallyFile.h"
#include "TallyMerge.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

// On one thread: the tally does not depend on the threads, which the
// census's own tests show, and one thread keeps an emulator quick.
CensusTally CensusOf(std::uint32_t first, std::uint32_t last, std::int32_t generations,
                     const SearchShape& shape = {})
{
    // Stays false, so the census has no reason to end early and must come back complete.
    const std::atomic<bool> stop = false;
    std::atomic<std::uint64_t> done = 0;
    // The last value is the one thread; the shape is set afterwards, and the default shape is the
    // window's search.
    CensusPlan plan{first, last, generations, 1};
    plan.shape = shape;
    // The empty sink asks for no text of the runs: the tally alone is wanted.
    CensusResult result = RunCensus(plan, {}, stop, done);
    // EXPECT and not ASSERT, since ASSERT can be used only in functions that return nothing.
    EXPECT_TRUE(result.complete);
    return std::move(result.tally);
}

// The header of a census asked for `runs` seeds from `first` on that ran them
// all; one of no runs stopped before its first.
TallyHeader HeaderOf(std::uint32_t first, std::uint64_t runs, std::int32_t generations)
{
    // Both ends of the range are inclusive, so it cannot be empty: no runs from 100 on gives
    // 100:100 with a count of 0. The sum is made in 64 bits and then narrowed: 7296 runs from
    // 4294960000 end at 4294967295.
    const auto last = static_cast<std::uint32_t>(first + std::max<std::uint64_t>(runs, 1) - 1);
    return {{first, last}, runs, generations, SearchShape{}};
}

std::string TextOf(const TallyHeader& header, const CensusTally& tally)
{
    std::string text;
    // The writer hands its text over in pieces, which are joined here in the order they come.
    WriteTally(header, tally, [&text](std::string_view piece) { text += piece; });
    return text;
}

// The reader takes a file descriptor, so the text goes into a file in memory and nothing is left
// on disk. The text may hold null bytes or be empty, as its size is passed along with it.
std::variant<TallyRead, TallyProblem> ReadText(std::string_view text)
{
    const int fd = ::memfd_create("tally", MFD_CLOEXEC);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::lseek(fd, 0, SEEK_SET);
    // Kept in a variable so that the descriptor can be closed before returning.
    auto read = ReadTally(fd);
    ::close(fd);
    return read;
}

// What is wrong with the text, or "" when it reads as a tally.
std::string ProblemOf(std::string_view text)
{
    const auto read = ReadText(text);
    // Null when the variant holds a tally, which becomes the empty string below.
    const auto* problem = std::get_if<TallyProblem>(&read);
    return problem ? problem->what : std::string();
}

// Copies the exact totals, one vector per generation, so that two tallies can be compared as a
// whole.
std::vector<std::vector<UInt128>> TotalsOf(const CensusTally& tally)
{
    std::vector<std::vector<UInt128>> totals;
    tally.ForEachTotal([&](std::int32_t generation, std::span<const UInt128> row) {
        // The number of rows so far is the generation expected next, so rows must come as 0, 1, 2
        // and so on without a gap.
        EXPECT_EQ(generation, static_cast<std::int32_t>(totals.size()));
        totals.emplace_back(row.begin(), row.end());
    });
    return totals;
}

// The census's table, whose means come from the exact sums.
std::string TableOf(const CensusTally& tally)
{
    // Built in memory from the functions that make the CSV header and rows, so two tallies can be
    // compared as the text a reader of the table would see.
    std::string table = CensusHeader(tally.Columns());
    tally.ForEachRow([&](const CensusRow& row) { AppendCensusRow(tally.Columns(), row, table); });
    return table;
}

// Seeds from first to last, both included, so 0 to 1999 is 2000 runs. In a failed test the range
// is printed by the friend function, which GoogleTest finds by the argument's type.
struct Range
{
    std::uint32_t first;
    std::uint32_t last;
    std::int32_t generations;

    friend void PrintTo(const Range& range, std::ostream* out)
    {
        *out << range.first << ":" << range.last << ", " << range.generations << " generations";
    }
};

class TallyRoundTrip : public testing::TestWithParam<Range>
{
};

TEST_P(TallyRoundTrip, ReadsBackTheSameCountsAndSums)
{
    const auto [first, last, generations] = GetParam();
    const CensusTally tally = CensusOf(first, last, generations);
    const TallyHeader header = HeaderOf(first, tally.Runs(), generations);
    const std::string text = TextOf(header, tally);

    auto read = ReadText(text);
    // The message after << is evaluated just on failure; otherwise getting the problem out of a
    // variant that holds a tally would throw.
    ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
    const TallyRead& back = std::get<TallyRead>(read);
    EXPECT_EQ(back.header, header);
    EXPECT_EQ(back.tally.Runs(), tally.Runs());
    // Compares the integers themselves, as the means in the table could hide a small difference in
    // a sum.
    EXPECT_EQ(TotalsOf(back.tally), TotalsOf(tally));
    EXPECT_EQ(TableOf(back.tally), TableOf(tally));
    // Writing what was read gives the same bytes, so the reader loses nothing that the writer
    // would put in the file.
    EXPECT_EQ(TextOf(back.header, back.tally), text);
}

// The second range has 7296 seeds and generation 0 alone, which makes a file with a single row.
INSTANTIATE_TEST_SUITE_P(Ranges, TallyRoundTrip,
                         testing::Values(Range{0, 1999, 40},
                                         // Sums over a full 64-bit low half, and the last seeds.
                                         Range{4294960000u, 4294967295u, 0},
                                         Range{86'300'000, 86'300'099, 300}));

TEST(TallyFile, HoldsACensusOfNoRuns)
{
    // A census stopped before its first seed: its tally covers no seed.
    const CensusTally none(5);
    // The last possible seed with a count of 0: the header's range must stay 4294967295:4294967295
    // and not wrap around.
    const std::string text = TextOf(HeaderOf(4294967295u, 0, 5), none);
    auto read = ReadText(text);
    ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
    EXPECT_EQ(std::get<TallyRead>(read).tally.Runs(), 0u);
    // Zero runs leave nothing to divide by, and the table must still come out the same from both
    // tallies.
    EXPECT_EQ(TableOf(std::get<TallyRead>(read).tally), TableOf(none));
}

// Damages a small valid file in every place, first by cutting it short and then by changing single
// bytes. The file is kept to 100 seeds and 3 generations because each damaged copy is read in full
// by its own call.
TEST(TallyFile, RefusesEveryCutAndEveryChangedByte)
{
    const CensusTally tally = CensusOf(0, 99, 3);
    const std::string text = TextOf(HeaderOf(0, 100, 3), tally);
    // The size of the first line with its line end. A cut that leaves exactly this many bytes
    // already has a whole first line, so it gets the second message.
    const std::size_t firstLine = text.find('\n') + 1;
    // The bounds below count from here: the byte before it is the line end that sets the
    // checksum's line apart, and its digits begin 6 characters on, after "crc32 ".
    const std::size_t checksumLine = text.rfind("crc32 ");
    // Starts at 1, since an empty file has a message of its own. The longest cut lacks just the
    // final line end and still counts as truncated.
    for (std::size_t size = 1; size < text.size(); ++size) {
        EXPECT_EQ(ProblemOf(text.substr(0, size)),
                  size < firstLine ? "is truncated: it ends in its first line"
                                   : "is truncated: it ends before its checksum")
            << size << " bytes";
    }
    for (std::size_t at = 0; at < text.size(); ++at) {
        // The low bit turns the digit 0 into 1, which still looks like a valid file; the other
        // turns it into the letter p. So both plausible and malformed content are tried.
        for (const char flip : {'\x01', '\x40'}) {
            std::string changed = text;
            changed[at] = static_cast<char>(changed[at] ^ flip);
            const std::string problem = ProblemOf(changed);
            // Holds for every byte, also those of the first line, where the message depends on
            // what the change made of it.
            EXPECT_FALSE(problem.empty()) << "byte " << at;
            // In the lines the checksum covers, and in its digits, the
            // checksum finds it; a changed line end around its line makes
            // the file one without a checksum.
            if (at >= firstLine && (at + 1 < checksumLine || at >= checksumLine + 6) &&
                at != text.size() - 1) {
                EXPECT_EQ(problem, "is damaged: its checksum does not match its content")
                    << "byte " << at;
            }
        }
    }
}

// A text with a right checksum line, as a writer would have added it.
std::string WithChecksum(std::string_view body)
{
    // The checksum runs over the whole body with its last line end, so the body must end in one:
    // the checksum line is put straight after it.
    const auto crc =
        ::crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    char line[32];
    // Eight lower-case hexadecimal digits, padded with zeros. With "crc32 ", the line end and the
    // terminating null that is 16 characters, well within the buffer.
    std::snprintf(line, sizeof line, "crc32 %08lx\n", crc);
    return std::string(body) + line;
}

// One file that must be refused and the exact words that say why. The name becomes part of the
// test's name, so it must be letters and digits and be used once in its list.
struct Refused
{
    const char* name;
    std::string text;
    std::string problem;

    // Prints the name alone, as the text may be long or binary.
    friend void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }
};

// Shared by the three lists Files, Settings and Sums below, whose prefixes keep their tests apart.
class TallyFileRefuses : public testing::TestWithParam<Refused>
{
};

TEST_P(TallyFileRefuses, SayingWhy)
{
    // The whole message is compared, so a change of wording, of a line's number or of a limit in
    // it must be made here too.
    EXPECT_EQ(ProblemOf(GetParam().text), GetParam().problem);
}

// A small census's text, without its checksum line, to make other files of.
std::string Body()
{
    const std::string text = TextOf(HeaderOf(0, 10, 2), CensusOf(0, 9, 2));
    // Ends with the line end of the last row, so further lines or a checksum can be added
    // directly.
    return text.substr(0, text.rfind("crc32 "));
}

// Changes the first place where the text is found. When it is not found, replace throws
// out_of_range, so a case that no longer fits what the writer writes cannot pass by testing an
// unchanged file.
std::string Replaced(std::string text, std::string_view from, std::string_view to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

// A row of the generation, the runs at fitness 1 and on each peak
// ("2,1,0,0,10,0,0"), and the fitness sum, in the order the file holds them.
std::string Row(std::string_view counts, std::string_view sum)
{
    // The place of the second comma: "2,1,0,0,10,0,0" is split into "2,1" and ",0,0,10,0,0", and
    // the sum goes between them.
    const std::size_t second = counts.find(',', counts.find(',') + 1);
    return std::string(counts.substr(0, second)) + "," + std::string(sum) +
           std::string(counts.substr(second));
}

// The row of the generation replaced by another text.
std::string RowReplaced(const std::string& body, int generation, std::string_view row)
{
    // The line end in front ties the search to the start of a line, so generation 1 is not found
    // in the middle of another row.
    std::string start = "\n";
    start += std::to_string(generation);
    start += ',';
    // The first character of the row. The row must be there: a search that found nothing would
    // give 0 here, and the first line would be replaced.
    const std::size_t at = body.find(start) + 1;
    std::string replaced = body.substr(0, at);
    replaced += row;
    // Goes on from the old row's line end, so the new row is given without one.
    replaced += body.substr(body.find('\n', at));
    return replaced;
}

INSTANTIATE_TEST_SUITE_P(
    Files, TallyFileRefuses,
    testing::Values(
        Refused{"Empty", "", "is empty, not a census tally"},
        Refused{"Csv", "generation,runs,at_optimum\n0,1,0\n", "is not a census tally"},
        Refused{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "is not a census tally"},
        Refused{"LaterVersion", WithChecksum(Replaced(Body(), "tally 2\n", "tally 3\n")),
                "is a census tally of format version 3, which this program does not read (it "
                "reads versions 1 to 2)"},
        Refused{"AfterTheChecksum", WithChecksum(Body()) + "0\n",
                "is damaged: it goes on after its checksum"},
        // Right checksums over wrong content: what no writer makes.
        Refused{"PeaksThatDoNotAddUp",
                WithChecksum(RowReplaced(Body(), 0, Row("0,0,10,10,0,0,0", "0x0"))),
                "is damaged: line 15 holds totals that 10 runs cannot add up to"},
        Refused{"AboveOnePerRun",
                WithChecksum(RowReplaced(Body(), 1,
                                         Row("1,0,10,0,0,0,0", "0x500000000000000000000001"))),
                "is damaged: line 16 holds totals that 10 runs cannot add up to"},
        // Ten runs just short of fitness 1 each, none at it: more than ten
        // runs of the highest score below 1 add up to.
        Refused{"NearOnePerRunWithoutFitnessOne",
                WithChecksum(RowReplaced(Body(), 0,
                                         Row("0,0,0,0,10,0,0", "0x4fffffffffffffffffffffff"))),
                "is damaged: line 15 holds totals that 10 runs cannot add up to"},
        Refused{"ARowMissing", WithChecksum(Body().substr(0, Body().rfind("\n2,") + 1)),
                "is damaged: it ends before its last generation"},
        Refused{"ARowTooMany", WithChecksum(Body() + Body().substr(Body().rfind("\n2,") + 1)),
                "is damaged: line 18 is a row after the last generation"},
        Refused{"RowsOutOfOrder", WithChecksum(Replaced(Body(), "\n1,", "\n7,")),
                "is damaged: line 16 is not the row of generation 1"},
        Refused{"MoreRunsThanSeedsAskedFor",
                WithChecksum(Replaced(Body(), "runs 10\n", "runs 11\n")),
                "is damaged: line 3 is not 'runs N' with N from 0 to 10"},
        Refused{"NoSeedsAskedFor", WithChecksum(Replaced(Body(), "seeds 0:9\n", "seeds 9:0\n")),
                "is damaged: line 2 is not 'seeds FIRST:LAST': FIRST 9 is greater than LAST 0"},
        Refused{"AStopElsewhere",
                WithChecksum(Replaced(Body(), "runs 10\n", "runs 4\nstopped_before 5\n")),
                "is damaged: line 4 is not 'stopped_before 4', the seed after those run"},
        Refused{"AStopUnsaid", WithChecksum(Replaced(Body(), "runs 10\n", "runs 4\n")),
                "is damaged: line 4 is not 'stopped_before 4', the seed after those run"},
        Refused{"AnUnknownSetting",
                WithChecksum(Replaced(Body(), "mutations 2\n", "mutations 2\nrestarts 1\n")),
                "is damaged: line 9 is not a setting of the search in its place, nor "
                "'fitness_unit 2^-91'"},
        Refused{"SettingsOutOfOrder",
                WithChecksum(Replaced(Body(), "parents 25\nelites 1\n", "elites 1\nparents 25\n")),
                "is damaged: line 7 is not a setting of the search in its place, nor "
                "'fitness_unit 2^-91'"},
        Refused{
            "ADefaultThatNoLongerFits",
            WithChecksum(Replaced(Replaced(Body(), "population_size 50\n", "population_size 20\n"),
                                  "parents 25\n", "")),
            "is damaged: line 12 ends settings that make no search: parents: the default 25 is "
            "more than the population size 20; give parents from 1 to 20"},
        Refused{"UnknownColumns",
                WithChecksum(Replaced(Body(), ",peak_0.9\n", ",peak_0.9,peak_1.1\n")),
                "is damaged: line 14 is not a line of the names of a census's columns"},
        Refused{"AColumnMissing", WithChecksum(Replaced(Body(), ",peak_0.9\n", "\n")),
                "is damaged: line 14 is not a line of the names of a census's columns"},
        Refused{"AColumnTwice", WithChecksum(Replaced(Body(), ",peak_0.9\n", ",peak_0.1\n")),
                "is damaged: line 14 is not a line of the names of a census's columns"},
        Refused{"OtherUnit", WithChecksum(Replaced(Body(), "2^-91", "2^-90")),
                "is damaged: line 13 is not 'fitness_unit 2^-91', this program's unit"}),
    [](const auto& test) { return test.param.name; });

// A search no census can run: each setting in the range its option takes.
INSTANTIATE_TEST_SUITE_P(
    Settings, TallyFileRefuses,
    testing::Values(
        Refused{"NoPopulation",
                WithChecksum(Replaced(Body(), "population_size 50\n", "population_size 0\n")),
                "is damaged: line 5 is not 'population_size N' with N from 2 to 256"},
        Refused{"PopulationOfOne",
                WithChecksum(Replaced(Body(), "population_size 50\n", "population_size 1\n")),
                "is damaged: line 5 is not 'population_size N' with N from 2 to 256"},
        Refused{"PopulationBeyondTheLimit",
                WithChecksum(Replaced(Body(), "population_size 50\n", "population_size 257\n")),
                "is damaged: line 5 is not 'population_size N' with N from 2 to 256"},
        Refused{"NoParents", WithChecksum(Replaced(Body(), "parents 25\n", "parents 0\n")),
                "is damaged: line 6 is not 'parents N' with N from 1 to 50, the population size"},
        Refused{"MoreParentsThanChromosomes",
                WithChecksum(Replaced(Body(), "parents 25\n", "parents 60\n")),
                "is damaged: line 6 is not 'parents N' with N from 1 to 50, the population size"},
        Refused{"ThePopulationBelowTheParents",
                WithChecksum(Replaced(Body(), "population_size 50\n", "population_size 20\n")),
                "is damaged: line 6 is not 'parents N' with N from 1 to 20, the population size"},
        Refused{"MoreElitesThanChromosomes",
                WithChecksum(Replaced(Body(), "elites 1\n", "elites 60\n")),
                "is damaged: line 7 is not 'elites N' with N from 0 to 50, the population size"},
        Refused{"MutationsBeyondTheLimit",
                WithChecksum(Replaced(Body(), "mutations 2\n", "mutations 9\n")),
                "is damaged: line 8 is not 'mutations N' with N from 0 to 8"},
        Refused{"MutationsFarBeyond",
                WithChecksum(Replaced(Body(), "mutations 2\n", "mutations 256\n")),
                "is damaged: line 8 is not 'mutations N' with N from 0 to 8"},
        Refused{"NoSuchSelection",
                WithChecksum(Replaced(Body(), "selection uniform\n", "selection best\n")),
                "is damaged: line 9 is not 'selection KIND': 'best' is not one of uniform, "
                "tournament, ranking, roulette"},
        Refused{"ATournamentSizeWithoutATournament",
                WithChecksum(Replaced(Body(), "tournament_size 2\n", "tournament_size 3\n")),
                "is damaged: line 13 ends settings that make no search: tournament_size: 3 is "
                "taken only with selection tournament"},
        Refused{"ARateAndChances",
                WithChecksum(Replaced(Replaced(Body(), "mutations 2\n", "mutations 3\n"),
                                      "mutation_rate none\n", "mutation_rate 0.01\n")),
                "is damaged: line 13 ends settings that make no search: mutation_rate: goes "
                "instead of mutations; give only one of them"},
        Refused{"ARateOfMorePlaces",
                WithChecksum(Replaced(Body(), "mutation_rate none\n", "mutation_rate 0.0001\n")),
                "is damaged: line 12 is not 'mutation_rate R': '0.0001' is not a number from 0 "
                "to 1 with at most 3 decimals"}),
    [](const auto& test) { return test.param.name; });

// Sums that no runs add up to: a run at fitness 1 adds a whole 1 (2^91
// units) to the sum, and under an elite no run's best ever falls.
const std::string One = "0x8" + std::string(22, '0');
// One unit less than a whole 1: 2^91 - 1.
const std::string BelowOne = "0x7" + std::string(22, 'f');
const std::string Ten = "0x5" + std::string(23, '0');
// Two runs at fitness 1 and eight at the highest score below it, the most
// that ten runs with two at fitness 1 add up to.
const std::string TwoAtOneEightJustBelow = "0x4ff8996a9a21ce0000000000";

// With k of ten runs at fitness 1, the sum lies between k whole ones and k whole ones plus 10 - k
// times the highest score below 1. The first three cases break these bounds, two of them by a
// single unit. In the last two each row is possible by itself, and it is the fall from generation
// 0 to 1 that an elite rules out: 0x9 and 22 zeros, then 0x8 and 22 zeros.
INSTANTIATE_TEST_SUITE_P(
    Sums, TallyFileRefuses,
    testing::Values(
        Refused{"NoFitnessAtTheOptimum",
                WithChecksum(RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", "0x0"))),
                "is damaged: line 15 holds totals that 10 runs cannot add up to"},
        Refused{"LessThanOnePerOptimum",
                WithChecksum(RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", BelowOne))),
                "is damaged: line 15 holds totals that 10 runs cannot add up to"},
        Refused{"AboveTheMostOfTheRunsBelowOne",
                WithChecksum(RowReplaced(Body(), 0,
                                         Row("0,2,0,0,10,0,0", "0x4ff8996a9a21ce0000000001"))),
                "is damaged: line 15 holds totals that 10 runs cannot add up to"},
        Refused{"FewerOptimaUnderAnElite",
                WithChecksum(RowReplaced(RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", One)), 1,
                                         Row("1,0,0,0,10,0,0", One))),
                "is damaged: line 16 holds fewer runs at fitness 1 than generation 0, which a "
                "search with elites cannot"},
        Refused{"LessFitnessUnderAnElite",
                WithChecksum(RowReplaced(
                    RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", "0x9" + std::string(22, '0'))), 1,
                    Row("1,1,0,0,10,0,0", One))),
                "is damaged: line 16 holds a smaller sum of the best fitness than generation 0, "
                "which a search with elites cannot"}),
    [](const auto& test) { return test.param.name; });

// The bounds themselves are what a census can write.
TEST(TallyFile, TakesEveryBoundARunCanReach)
{
    // Runs at fitness 1 go 1, 2, 0 and the sum drops to 0, which is accepted below just because
    // the elites are set to 0 as well. Generation 1 sits exactly on the upper bound that the
    // refused case above passes by one unit.
    const std::string rows =
        RowReplaced(RowReplaced(RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", One)), 1,
                                Row("1,2,0,0,10,0,0", TwoAtOneEightJustBelow)),
                    2, Row("2,0,0,0,10,0,0", "0x0"));
    // The texts that keep an elite also keep the census's own later rows, which must not fall
    // below the rows before them.
    for (const std::string& text : {
             // At fitness 1 exactly once per run there, and each setting at
             // its limits.
             Replaced(RowReplaced(Body(), 0, Row("0,1,0,0,10,0,0", One)), "\nmutations 2\n",
                      "\nmutations 8\n"),
             Replaced(Replaced(Replaced(Body(), "population_size 50\n", "population_size 2\n"),
                               "parents 25\n", "parents 2\n"),
                      "elites 1\n", "elites 2\n"),
             Replaced(Replaced(Body(), "population_size 50\n", "population_size 256\n"),
                      "parents 25\n", "parents 256\n"),
             // Without an elite a run's best can fall, off fitness 1 too.
             Replaced(rows, "elites 1\n", "elites 0\n"),
         }) {
        // An empty problem means that the file was read as a tally; the checksum is made after the
        // changes, so it fits them.
        EXPECT_EQ(ProblemOf(WithChecksum(text)), "") << text;
    }
}

// Every column of the table, through tallies of parts of a census written,
// read back and merged, comes out in the table as the census itself writes it.
TEST(TallyFile, CarriesEveryColumnOfTheTableToTheCensusTable)
{
    // The census made in one go, against which the merged parts are held. It must be large enough
    // for every column to count something, as the last check demands.
    const CensusTally whole = CensusOf(3000, 4999, 30);
    TallyMerge merge;
    // The later half comes first, so the merge cannot rely on the order in which tallies are
    // added.
    for (const auto& [first, last] : {std::pair{4000u, 4999u}, {3000u, 3999u}}) {
        auto read =
            ReadText(TextOf(HeaderOf(first, last - first + 1, 30), CensusOf(first, last, 30)));
        ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
        // Add returns the problem, or "" when it took the tally. The tally is moved in, so the
        // variant is not read again.
        ASSERT_EQ(merge.Add(std::to_string(first), std::move(std::get<TallyRead>(read))), "");
    }
    // Asked once all parts are in and before the merged tally is used.
    ASSERT_EQ(merge.CheckSeeds(), "");
    const std::string table = TableOf(merge.Tally());
    EXPECT_EQ(table, TableOf(whole));

    // Each column named in the table's header and in the tally's, and
    // counting something in this census.
    const std::string text = TextOf(merge.Header(), merge.Tally());
    // Keeps the line end, which marks the end of the last column's name in the search below.
    const std::string header = table.substr(0, table.find('\n') + 1);
    const CensusColumns columns;
    // Makes sure that the loops below go over every column there is, and not a selection.
    ASSERT_EQ(columns.Size(), CensusColumnTable().size());
    // Starts at zero and gathers each column over all generations.
    std::vector<UInt128> sums(columns.Size());
    merge.Tally().ForEachTotal([&](std::int32_t, std::span<const UInt128> totals) {
        for (std::size_t c = 0; c < sums.size(); ++c) {
            sums[c] += totals[c];
        }
    });
    for (std::size_t c = 0; c < columns.Size(); ++c) {
        SCOPED_TRACE(columns[c].name);
        // The separators on both sides keep a name from being found inside a longer one; the last
        // column ends in the line end instead of a comma.
        EXPECT_NE(header.find("," + columns[c].name + (c + 1 == columns.Size() ? "\n" : ",")),
                  std::string::npos);
        // Just the separator in front is checked, as the tally file has an order of columns of its
        // own.
        EXPECT_NE(text.find("," + columns[c].tallyKey), std::string::npos);
        // A column of zeros would compare equal even if its counts had been lost on the way.
        EXPECT_NE(sums[c], 0);
    }
}

// A header whose count of runs may be smaller than its range of seeds, with the lines that the
// file must hold for it.
struct Stop
{
    const char* name;
    // Its generations must be 4, the number with which the test makes the tally.
    TallyHeader header;
    std::string lines; // the lines after the first that say so

    friend void PrintTo(const Stop& c, std::ostream* out) { *out << c.name; }
};

class TallyFileStops : public testing::TestWithParam<Stop>
{
};

// The seeds asked for and where a stopped census stopped, read back as they
// were written; a census stopped before its first seed ran none.
TEST_P(TallyFileStops, SaysWhatWasAskedForAndWhereItStopped)
{
    const TallyHeader& header = GetParam().header;
    // Runs the seeds that the header says were run: 40 runs from 100 on are the seeds 100 to 139.
    // For no runs that end would lie before the first seed, so an empty tally is made instead.
    const CensusTally tally =
        header.runs == 0
            ? CensusTally(4)
            : CensusOf(header.seeds.first,
                       static_cast<std::uint32_t>(header.seeds.first + header.runs - 1), 4);
    const std::string text = TextOf(header, tally);
    // The generations line must follow directly, so a census that ran to its end fails here if the
    // file names a stop.
    EXPECT_TRUE(text.starts_with("gapeaks-census tally 2\n" + GetParam().lines + "generations 4\n"))
        << text;
    auto read = ReadText(text);
    ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
    EXPECT_EQ(std::get<TallyRead>(read).header, header);
    // The stop is kept on a second writing too, so it is not lost when a file is read and written
    // again.
    EXPECT_EQ(TextOf(std::get<TallyRead>(read).header, std::get<TallyRead>(read).tally), text);
}

// The stop is the first seed plus the runs: 100 + 40 = 140. In the last case it is 4294967290 + 5
// = 4294967295, the largest seed there is.
INSTANTIATE_TEST_SUITE_P(
    Headers, TallyFileStops,
    testing::Values(
        Stop{"Whole", {{100, 199}, 100, 4, {}}, "seeds 100:199\nruns 100\n"},
        Stop{"Stopped", {{100, 199}, 40, 4, {}}, "seeds 100:199\nruns 40\nstopped_before 140\n"},
        Stop{"StoppedBeforeItsFirstSeed",
             {{100, 199}, 0, 4, {}},
             "seeds 100:199\nruns 0\nstopped_before 100\n"},
        Stop{"StoppedBeforeTheLastSeed",
             {{4294967290u, 4294967295u}, 5, 4, {}},
             "seeds 4294967290:4294967295\nruns 5\nstopped_before 4294967295\n"}),
    [](const auto& test) { return test.param.name; });

// A tally of the version before, as gapeaks-census wrote it for seeds 20:24
// of a variant of the search.
const std::string FirstVersionTally = "gapeaks-census tally 1\n"
                                      "first_seed 20\n"
                                      "runs 5\n"
                                      "generations 3\n"
                                      "population_size 20\n"
                                      "parents 5\n"
                                      "elites 0\n"
                                      "mutations 3\n"
                                      "fitness_unit 2^-91\n"
                                      "generation,at_optimum,peak_0.1,peak_0.3,peak_0.5,peak_0.7,"
                                      "peak_0.9,best_fitness_sum\n"
                                      "0,0,0,1,1,1,2,0x260d89e4549ebe4000000000\n"
                                      "1,0,0,2,1,1,1,0x275a3d3bbfa83dc000000000\n"
                                      "2,1,1,3,1,0,0,0x27d961acd7695e0000000000\n"
                                      "3,1,1,3,1,0,0,0x27d961acd7695e0000000000\n"
                                      "crc32 e3995f5f\n";
// The settings named in the text above; those it does not name stay at their defaults.
constexpr SearchShape FirstVersionShape{
    .populationSize = 20, .parents = 5, .elites = 0, .mutations = 3};

TEST(TallyFile, ReadsTheVersionBeforeAsACensusOfTheSeedsItRan)
{
    auto read = ReadText(FirstVersionTally);
    ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
    // Not const, because the tally is moved into the merge further down.
    TallyRead& old = std::get<TallyRead>(read);
    // The old format gives a first seed and a count but no range asked for, so the range is taken
    // from the seeds run: 20 to 20 + 5 - 1 = 24.
    const TallyHeader header{{20, 24}, 5, 3, FirstVersionShape};
    EXPECT_EQ(old.header, header);
    // Written again, it is what this version writes of the same census.
    const CensusTally same = CensusOf(20, 24, 3, FirstVersionShape);
    // The fresh census has to give the counts and sums of the stored text, so this also fails when
    // the search itself gives other results for these seeds. The sum stands last in the old rows
    // and third in the new ones.
    EXPECT_EQ(TextOf(old.header, old.tally), TextOf(header, same));

    // And it merges with a tally of this version into the census of both.
    const CensusTally rest = CensusOf(25, 39, 3, FirstVersionShape);
    // The header is written out here, as HeaderOf gives the default search.
    auto restRead = ReadText(TextOf({{25, 39}, 15, 3, FirstVersionShape}, rest));
    TallyMerge merge;
    ASSERT_EQ(merge.Add("new", std::move(std::get<TallyRead>(restRead))), "");
    // The tally with the lower seeds is added second; after this move its contents are no longer
    // used.
    ASSERT_EQ(merge.Add("old", std::move(old)), "");
    ASSERT_EQ(merge.CheckSeeds(), "");
    EXPECT_EQ(TableOf(merge.Tally()), TableOf(CensusOf(20, 39, 3, FirstVersionShape)));
}

TEST(TallyFile, TakesASettingLeftOutAsItsDefault)
{
    // A setting added after a tally was written is read as its default, in
    // a tally of either version.
    const std::string window = TextOf(HeaderOf(0, 10, 2), CensusOf(0, 9, 2));
    // In the first case the line left out said 0 and the default is 1, so the expected shape
    // differs from the one written: the reader must fill in the default. In the other two the line
    // held the default, and the shape stays the same.
    for (const auto& [text, line, shape] :
         {std::tuple{FirstVersionTally, "elites 0\n",
                     SearchShape{.populationSize = 20, .parents = 5, .elites = 1, .mutations = 3}},
          {window, "mutations 2\n", SearchShape{}},
          {window, "population_size 50\n", SearchShape{}}}) {
        // The old checksum is cut off, as it would not match the shortened text.
        const std::string body = text.substr(0, text.rfind("crc32 "));
        auto read = ReadText(WithChecksum(Replaced(body, line, "")));
        ASSERT_TRUE(std::holds_alternative<TallyRead>(read)) << std::get<TallyProblem>(read).what;
        EXPECT_EQ(std::get<TallyRead>(read).header.shape, shape) << line;
    }
}

// Tallies of consecutive seeds, each written and read back as a file.
std::vector<std::pair<std::string, TallyRead>> Split(std::uint32_t first, std::uint32_t last,
                                                     std::int32_t generations,
                                                     const std::vector<std::uint32_t>& cuts)
{
    // Each cut is the first seed of the next part: 70000 to 72999 cut at 71000 gives 70000 to
    // 70999 and 71000 to 72999. The cuts must not decrease, or the count of a part would wrap
    // around.
    std::vector<std::pair<std::string, TallyRead>> parts;
    std::uint32_t from = first;
    std::vector<std::uint32_t> ends = cuts;
    // The end after the last seed closes the last part. It must fit in 32 bits, so the last seed
    // has to be below 4294967295.
    ends.push_back(last + 1);
    for (const std::uint32_t end : ends) {
        // Two equal cuts, or a cut at the first seed, make a part without seeds. It gets an empty
        // tally with the same number of generations, so that it can still be merged.
        const CensusTally tally =
            end > from ? CensusOf(from, end - 1, generations) : CensusTally(generations);
        auto read = ReadText(TextOf(HeaderOf(from, end - from, generations), tally));
        // If the file was refused, get throws and the test fails here. The name is the part's
        // first seed, so parts can share a name when one of them is empty.
        parts.emplace_back(std::to_string(from) + ".tally", std::move(std::get<TallyRead>(read)));
        from = end;
    }
    return parts;
}

// Takes the parts by value, since each tally is moved out of them.
TallyRead Merged(std::vector<std::pair<std::string, TallyRead>> parts)
{
    TallyMerge merge;
    for (auto& [name, read] : parts) {
        EXPECT_EQ(merge.Add(name, std::move(read)), "");
    }
    // The seeds are checked after the last part and before the result is taken, the order in which
    // a merge is meant to be used here.
    EXPECT_EQ(merge.CheckSeeds(), "");
    // Called on the merge as something to be given up; it is not used afterwards.
    return std::move(merge).Result();
}

TEST(TallyMerge, AnySplitInAnyOrderAddsUpToTheWholeCensus)
{
    constexpr std::uint32_t First = 70'000;
    constexpr std::uint32_t Last = 72'999;
    constexpr std::int32_t Generations = 60;
    const CensusTally whole = CensusOf(First, Last, Generations);
    // A fixed seed, so that a failure can be repeated with the same shuffled orders.
    std::mt19937 random(7);
    for (const auto& cuts : std::vector<std::vector<std::uint32_t>>{
             {71'000},
             {70'001, 70'002, 72'999},
             {70'000, 71'500, 71'500, 72'000}, // tallies of no seeds among them
         }) {
        // The cuts at 70001, 70002 and 72999 make parts of 1, 1, 2997 and 1 seeds.
        auto parts = Split(First, Last, Generations, cuts);
        std::shuffle(parts.begin(), parts.end(), random);
        const TallyRead sum = Merged(std::move(parts));
        // The range and count of the whole census, 3000 runs, also when some parts ran nothing.
        EXPECT_EQ(sum.header, HeaderOf(First, Last - First + 1, Generations));
        EXPECT_EQ(TotalsOf(sum.tally), TotalsOf(whole));
        EXPECT_EQ(TableOf(sum.tally), TableOf(whole));
    }

    // Merges of merges, as a cluster's levels of merging make them.
    std::vector<std::pair<std::string, TallyRead>> halves;
    // The merged tallies are added again as if they were parts, the upper half first. The halves
    // meet at 72000, and each is itself merged from two tallies.
    halves.emplace_back("high", Merged(Split(72'000, Last, Generations, {72'500})));
    halves.emplace_back("low", Merged(Split(First, 71'999, Generations, {70'100})));
    const TallyRead sum = Merged(std::move(halves));
    EXPECT_EQ(TableOf(sum.tally), TableOf(whole));
}

// A set of tallies that must not be merged. Which name a message gives to which seeds follows from
// the place in the list, not from the order of the seeds.
struct BadSet
{
    const char* name;
    std::vector<std::pair<Range, SearchShape>> tallies; // named a.tally, b.tally, ...
    std::string problem;

    friend void PrintTo(const BadSet& c, std::ostream* out) { *out << c.name; }
};

class TallyMergeRefuses : public testing::TestWithParam<BadSet>
{
};

TEST_P(TallyMergeRefuses, NamingTheFiles)
{
    TallyMerge merge;
    std::string problem;
    char name = 'a';
    for (const auto& [range, shape] : GetParam().tallies) {
        // Made in 64 bits: the range 0 to 4294967295 holds 4294967296 seeds, one more than 32 bits
        // can count.
        const std::uint64_t runs = std::uint64_t{range.last} + 1 - range.first;
        TallyHeader header = HeaderOf(range.first, runs, range.generations);
        header.shape = shape;
        // The tally is made with a count of runs and no census behind it, so sets that cover every
        // seed can be tried without running them. The names count up with each tally: a.tally,
        // b.tally and so on.
        problem = merge.Add(std::string(1, name++) + ".tally",
                            {header, CensusTally(range.generations, runs)});
        // A refused tally ends the set, and its problem is the one compared.
        if (!problem.empty()) {
            break;
        }
    }
    // A gap can be known just when all tallies are in, since one added later might fill it. A
    // problem may come from either call, and the test does not tell them apart.
    if (problem.empty()) {
        problem = merge.CheckSeeds();
    }
    EXPECT_EQ(problem, GetParam().problem);
}

constexpr SearchShape Window{};
// Differs from the default in the population size alone, which is enough to make it another
// search.
constexpr SearchShape Wider{.populationSize = 60};

// In Gap the first file holds the later seeds, so the message has to name the neighbours in the
// order of their seeds: b.tally before a.tally.
INSTANTIATE_TEST_SUITE_P(
    Sets, TallyMergeRefuses,
    testing::Values(
        BadSet{"Gap",
               {{{200, 299, 9}, Window}, {{0, 99, 9}, Window}},
               "no tally holds seeds 100 to 199, between 'b.tally' (seeds 0 to 99) and "
               "'a.tally' (seeds 200 to 299)"},
        BadSet{"OneSeedMissing",
               {{{0, 99, 9}, Window}, {{101, 101, 9}, Window}},
               "no tally holds seed 100, between 'a.tally' (seeds 0 to 99) and 'b.tally' (seed "
               "101)"},
        BadSet{"Overlap",
               {{{0, 99, 9}, Window}, {{100, 199, 9}, Window}, {{150, 150, 9}, Window}},
               "'c.tally' (seed 150) overlaps 'b.tally' (seeds 100 to 199): each seed may be "
               "counted once"},
        BadSet{"TheSameTwice",
               {{{0, 99, 9}, Window}, {{0, 99, 9}, Window}},
               "'b.tally' (seeds 0 to 99) overlaps 'a.tally' (seeds 0 to 99): each seed may be "
               "counted once"},
        // More runs than there are seeds, in tallies of every seed.
        BadSet{"EverySeedTwice",
               {{{0, 4294967295u, 0}, Window}, {{0, 4294967295u, 0}, Window}},
               "'b.tally' (seeds 0 to 4294967295) overlaps 'a.tally' (seeds 0 to 4294967295): "
               "each seed may be counted once"},
        BadSet{"OtherGenerations",
               {{{0, 99, 9}, Window}, {{100, 199, 10}, Window}},
               "'b.tally' has 10 generations, 'a.tally' 9: only tallies of the same generations "
               "merge"},
        BadSet{"OtherSearch",
               {{{0, 99, 9}, Window}, {{100, 199, 9}, Wider}},
               "'b.tally' is of the search population_size 60, parents 25, elites 1, mutations "
               "2, selection uniform, tournament_size 2, crossover one-point, mutation_rate "
               "none, 'a.tally' of population_size 50, parents 25, elites 1, mutations 2, "
               "selection uniform, tournament_size 2, crossover one-point, mutation_rate none: "
               "only tallies of the same search merge"}),
    [](const auto& test) { return test.param.name; });

// Tallies given by the seeds asked for and the number of them run from the first on, with either
// the problem expected or the header of the merged tally.
struct Asked
{
    const char* name;
    std::vector<std::pair<SeedRange, std::uint64_t>> tallies; // asked for, and runs; a.tally, ...
    std::string problem;
    TallyHeader merged; // when there is none
};

class TallyMergeOfStops : public testing::TestWithParam<Asked>
{
};

// The seeds asked for make one range that those run start: what a stopped
// census left, and only that, is where the merged one stopped.
TEST_P(TallyMergeOfStops, KeepsWhereTheCensusStopped)
{
    TallyMerge merge;
    char name = 'a';
    for (const auto& [seeds, runs] : GetParam().tallies) {
        // Each tally must be accepted by itself, so the problems in these sets have to come from
        // the check of the seeds.
        ASSERT_EQ(merge.Add(std::string(1, name++) + ".tally",
                            {{seeds, runs, 9, SearchShape{}}, CensusTally(9, runs)}),
                  "");
    }
    EXPECT_EQ(merge.CheckSeeds(), GetParam().problem);
    // The merged header is compared just for sets without a problem, as the others expect none.
    if (GetParam().problem.empty()) {
        EXPECT_EQ(merge.Header(), GetParam().merged);
    }
}

// In StoppedAndItsRest the stopped census ran 100 to 149 and the other tally 150 to 199, which
// together are the whole range with no stop left. In StoppedThenNothing 100 of 200 seeds were run,
// so the merged census stopped before seed 100. When 0 to 99 were not run but 100 to 199 were, the
// runs do not start the range, and one count could not say where the census stopped.
INSTANTIATE_TEST_SUITE_P(
    Sets, TallyMergeOfStops,
    testing::Values(
        Asked{"StoppedAndItsRest",
              {{{150, 199}, 50}, {{100, 199}, 50}},
              "",
              {{100, 199}, 100, 9, {}}},
        Asked{"StoppedThenNothing", {{{0, 99}, 100}, {{100, 199}, 0}}, "", {{0, 199}, 100, 9, {}}},
        Asked{"StoppedPartway", {{{0, 99}, 30}}, "", {{0, 99}, 30, 9, {}}},
        Asked{"NothingRun", {{{5, 9}, 0}, {{0, 4}, 0}}, "", {{0, 9}, 0, 9, {}}},
        Asked{"AGapInTheSeedsAskedFor",
              {{{0, 99}, 100}, {{200, 299}, 0}},
              "no tally was asked for seeds 100 to 199, before 'b.tally' (asked for seeds 200 "
              "to 299)",
              {}},
        Asked{"SeedsAskedForBeforeAnyRan",
              {{{0, 99}, 0}, {{100, 199}, 100}},
              "no tally holds seeds 0 to 99, which 'a.tally' was asked for, before 'b.tally' "
              "(seeds 100 to 199)",
              {}}),
    [](const auto& test) { return test.param.name; });

} // namespace
} // namespace gapeaks
