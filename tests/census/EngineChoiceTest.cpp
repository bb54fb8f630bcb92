// The census engine named by GAPEAKS_CENSUS_ENGINE, as the built tool reads
// it: every engine this processor has writes the same bytes, and a name that
// runs nothing here is refused before anything is written.
#include "CensusEngines.h"
#include "ToolProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gapeaks {
namespace {

// The census with the variable set, through env(1).
ToolRun CensusWith(const std::string& engine, const std::vector<std::string>& args)
{
    std::vector<std::string> line = {"GAPEAKS_CENSUS_ENGINE=" + engine, GAPEAKS_CENSUS_PATH};
    line.insert(line.end(), args.begin(), args.end());
    return RunTool("/usr/bin/env", line);
}

TEST(CensusEngineChoice, EveryEngineWritesTheSameBytes)
{
    const std::vector<std::string> args = {"--seeds",           "4294960000:4294967295",
                                           "--generations",     "300",
                                           "--population-size", "60",
                                           "--parents",         "20"};
    const ToolRun automatic = CensusWith("", args);
    ASSERT_EQ(automatic.exitStatus, 0) << automatic.err;
    for (const CensusEngineInfo& engine : CensusEngines()) {
        if (!EngineAvailable(engine.engine)) {
            continue;
        }
        const ToolRun run = CensusWith(std::string(engine.key), args);
        EXPECT_EQ(run.exitStatus, 0) << engine.key << ": " << run.err;
        EXPECT_EQ(run.out, automatic.out) << engine.key;
    }
}

TEST(CensusEngineChoice, ANameThatRunsNothingHereIsRefused)
{
    for (const std::string name : {"bogus", "avx-512", "AVX2", " one-by-one"}) {
        const ToolRun run = CensusWith(name, {"--seeds", "0:9"});
        EXPECT_EQ(run.exitStatus, 2) << name;
        EXPECT_EQ(run.out, "") << name;
        EXPECT_EQ(run.err.rfind("gapeaks-census: GAPEAKS_CENSUS_ENGINE: '", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("is not one of"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    for (const CensusEngineInfo& engine : CensusEngines()) {
        if (EngineAvailable(engine.engine)) {
            continue;
        }
        const ToolRun run = CensusWith(std::string(engine.key), {"--seeds", "0:9"});
        EXPECT_EQ(run.exitStatus, 2) << engine.key;
        EXPECT_NE(run.err.find("which this processor lacks"), std::string::npos) << run.err;
    }
}

} // namespace
} // namespace gapeaks
