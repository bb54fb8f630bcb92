// The trace's diversity columns against the literal search's own count, for
// every variant, and the trace without them as it always was.
#include "LinearCongruential.h"
#include "LiteralSearch.h"
#include "TraceRun.h"
#include "TraceWriter.h"
#include "Variants.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace gapeaks {
namespace {

using test_support::Variant;

// The whole trace, as the tool writes it with these columns.
std::string TraceText(std::uint32_t seed, std::int32_t generations, const SearchShape& shape,
                      bool population, bool diversity)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    const int fd = ::fileno(file);
    TraceWriter writer(fd, population, diversity);
    EXPECT_TRUE(RunTrace(seed, generations, shape, writer));
    std::string text;
    ::lseek(fd, 0, SEEK_SET);
    char block[4096];
    for (ssize_t got; (got = ::read(fd, block, sizeof block)) > 0;) {
        text.append(block, static_cast<std::size_t>(got));
    }
    std::fclose(file);
    return text;
}

std::vector<std::string> Split(std::string_view text, char separator)
{
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        parts.emplace_back(text.substr(start, at - start));
        if (at == std::string_view::npos) {
            return parts;
        }
        start = at + 1;
    }
}

std::string Shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

class TraceDiversity : public testing::TestWithParam<Variant>
{
};

// Row by row, from generation 0 on: the distinct values, the distance over
// the pairs divided once, and the copies of the best, all as the literal
// search counts them from its genes.
TEST_P(TraceDiversity, ColumnsAreTheLiteralSearchsCount)
{
    const SearchShape& shape = GetParam().shape;
    const std::int32_t generations = 12;
    const double pairs = shape.populationSize * (shape.populationSize - 1) / 2;
    for (const std::uint32_t seed : {0u, 64u, 99805u, 4'294'967'295u}) {
        const std::vector<std::string> lines =
            Split(TraceText(seed, generations, shape, true, true), '\n');
        ASSERT_EQ(lines.size(), generations + 3u); // header, rows, and the empty end
        EXPECT_EQ(lines[0], "generation,best_x,best_fitness,mean_fitness,distinct,mean_distance,"
                            "best_copies,population");
        LiteralSearch literal(shape);
        LinearCongruential random(seed);
        literal.InitPopulation(random);
        literal.RankPopulation();
        for (std::int32_t g = 0; g <= generations; ++g) {
            if (g > 0) {
                literal.NextGeneration(random);
            }
            const std::string& line = lines[static_cast<std::size_t>(g) + 1];
            const std::vector<std::string> fields = Split(line, ',');
            ASSERT_EQ(fields.size(), 8u) << line;
            const Diversity counted = literal.CountDiversity();
            EXPECT_EQ(fields[4], std::to_string(counted.distinct)) << seed << ", " << g;
            EXPECT_EQ(fields[5], Shortest(counted.distanceSum / pairs)) << seed << ", " << g;
            EXPECT_EQ(fields[6], std::to_string(counted.bestCopies)) << seed << ", " << g;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, TraceDiversity, testing::ValuesIn(test_support::Variants),
                         [](const auto& test) { return test.param.name; });

// The three columns go in after mean_fitness and take nothing from the
// others: without them the trace is what it was, byte for byte.
TEST(TraceDiversityColumns, LeaveTheOtherColumnsAsTheyWere)
{
    for (const bool population : {false, true}) {
        const std::vector<std::string> with = Split(TraceText(135, 30, {}, population, true), '\n');
        std::string without;
        for (const std::string& line : with) {
            std::vector<std::string> fields = Split(line, ',');
            if (fields.size() > 4) {
                fields.erase(fields.begin() + 4, fields.begin() + 7);
            }
            for (std::size_t k = 0; k < fields.size(); ++k) {
                without += (k > 0 ? "," : "") + fields[k];
            }
            without += '\n';
        }
        without.pop_back();
        EXPECT_EQ(without, TraceText(135, 30, {}, population, false)) << population;
    }
}

} // namespace
} // namespace gapeaks
