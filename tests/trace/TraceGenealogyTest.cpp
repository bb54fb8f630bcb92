// gapeaks-trace --genealogy, run as a process: the family drawn into a
// picture titled by where the best first stood at rank 1, the trace on
// standard output unchanged, and nothing written for a run it refuses.
#include "ScratchDirectory.h"
#include "ToolProcess.h"

#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace gapeaks {
namespace {

ToolRun RunTrace(const std::vector<std::string>& args)
{
    return RunTool(GAPEAKS_TRACE_PATH, args);
}

class TraceGenealogy : public testing::Test
{
protected:
    ScratchDirectory scratch_;
};

// The title's words for seeds whose best settles early, late and never
// leaves its first peak; seed 99805's best value 128 first leads at 96.
TEST_F(TraceGenealogy, TitleSaysWhenTheBestFirstLed)
{
    const struct
    {
        std::vector<std::string> args;
        std::string title;
    } cases[] = {
        {{"--seed", "99805"},
         "The family of the best of the run from seed 99805: its value 128 (x 0.5, fitness 1) "
         "first stands at rank 1 at generation 96"},
        {{"--seed", "64"},
         "The family of the best of the run from seed 64: its value 26 (x 0.1015625, fitness "
         "0.9981942722836109) first stands at rank 1 at generation 0"},
        {{"--seed", "135", "--generations", "8", "--parents", "10"},
         "The family of the best of the run from seed 135 (parents 10): its value "},
    };
    for (const auto& c : cases) {
        const std::string file = scratch_.PathOf("family.svg");
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--genealogy", file});
        const auto run = RunTrace(args);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err, "");
        std::vector<std::string> plain = c.args;
        EXPECT_EQ(run.out, RunTrace(plain).out) << "the trace is the same with the picture";
        const std::string svg = ScratchDirectory::Contents(file);
        const auto at = svg.find("<title>");
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(svg.substr(at + 7, c.title.size()), c.title);
        // The text alternative says the same, then what the picture shows.
        const auto desc = svg.find("<desc>");
        ASSERT_NE(desc, std::string::npos);
        EXPECT_EQ(svg.substr(desc + 6, c.title.size()), c.title);
        EXPECT_NE(svg.find("across, rank positions 1 to ", desc), std::string::npos);
    }
}

TEST_F(TraceGenealogy, DrawsAPngOfEveryGenerationItTakes)
{
    const std::string file = scratch_.PathOf("family.PNG");
    const auto run = RunTrace({"--seed", "135", "--generations", "200", "--genealogy", file});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const QImage image(QString::fromStdString(file), "PNG");
    ASSERT_FALSE(image.isNull());
    EXPECT_GE(image.width(), 1800);
    EXPECT_EQ(scratch_.Names(), std::set<std::string>{"family.PNG"});
}

TEST_F(TraceGenealogy, RefusesMoreThan200GenerationsAndWritesNothing)
{
    const std::string file = scratch_.PathOf("family.png");
    const auto run = RunTrace({"--seed", "1", "--generations", "201", "--genealogy", file});
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "gapeaks-trace: --genealogy: draws at most 200 generations, not 201");
    EXPECT_TRUE(scratch_.Names().empty());
}

} // namespace
} // namespace gapeaks
