// The rules in full are tested through the tools' own options
// (tests/trace/TraceOptionsTest.cpp, tests/census/CensusOptionsTest.cpp); here
// only what a new kind of value relies on.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

using Args = std::vector<std::string_view>;

// One general option whose reader records what it was handed.
struct Reading
{
    std::vector<std::string> seen;
    std::variant<CommandLine::Request, std::string> result;
};

Reading Read(const Args& args, std::string problem = {})
{
    Reading reading;
    CommandLine line;
    line.AddValue("--shape", [&](std::string_view value) {
        reading.seen.emplace_back(value);
        return problem;
    });
    reading.result = line.Parse(args);
    return reading;
}

TEST(CommandLine, HandsTheReaderTheValueAsTyped)
{
    for (const Args& args : {Args{"--shape", " 1:2 "}, Args{"--shape= 1:2 "}}) {
        const auto reading = Read(args);
        EXPECT_EQ(reading.seen, std::vector<std::string>{" 1:2 "});
        EXPECT_EQ(reading.result,
                  (std::variant<CommandLine::Request, std::string>(CommandLine::Request::Run)));
    }
}

TEST(CommandLine, AnEmptyAttachedValueIsAnEmptyValue)
{
    // Not "--shape" followed by its value "next".
    const auto reading = Read({"--shape=", "next"});
    EXPECT_EQ(reading.seen, std::vector<std::string>{""});
    EXPECT_EQ(std::get<std::string>(reading.result), "unexpected argument 'next'");
}

TEST(CommandLine, ReportsTheReadersProblemAfterTheName)
{
    const auto reading = Read({"--shape", "x"}, "'x' is no shape");
    EXPECT_EQ(std::get<std::string>(reading.result), "--shape: 'x' is no shape");
}

TEST(CommandLine, CallsNoReaderForAForgottenOrRepeatedValue)
{
    EXPECT_EQ(std::get<std::string>(Read({"--shape", "--shape", "a"}).result),
              "--shape: missing value");
    EXPECT_EQ(std::get<std::string>(Read({"--shape", "a", "--shape=b"}).result),
              "--shape: given more than once");
    EXPECT_EQ(std::get<std::string>(Read({"--shape"}).result), "--shape: missing value");
    EXPECT_TRUE(Read({"--shape", "a", "--shape=b"}).seen.empty());
}

TEST(CommandLine, HelpComesBeforeVersionAndBeforeAnyReading)
{
    for (const Args& args : {Args{"--version", "--help"}, Args{"--help", "--version"},
                             Args{"--shape", "--help"}, Args{"--bogus", "--help", "--shape"}}) {
        const auto reading = Read(args);
        EXPECT_EQ(std::get<CommandLine::Request>(reading.result), CommandLine::Request::Help);
        EXPECT_TRUE(reading.seen.empty());
    }
    EXPECT_EQ(std::get<CommandLine::Request>(Read({"--shape", "--version"}).result),
              CommandLine::Request::Version);
}

} // namespace
} // namespace gapeaks

namespace gapeaks {
namespace {

// The help of a program comes from the options it reads, in their order.
TEST(CommandLineHelp, ListsTheOptionsAsTheyAreRead)
{
    CommandLine line;
    std::optional<std::string> file;
    bool flag = false;
    line.AddDecimal("--count", 9, [](std::uint64_t) {}, {"N", "how many, 0 to 9"});
    line.AddFlag("--loud", flag, {"", "say more"});
    line.AddPath("--output-file", file, {"FILE", "write into FILE;\nmade only at the end"});

    EXPECT_EQ(line.SynopsisLine("prog"),
              "usage: prog [--count N] [--loud] [--output-file FILE] [--help] [--version]");
    EXPECT_EQ(line.Synopsis("prog"), "usage: prog [--count N] [--loud] [--output-file FILE]\n"
                                     "       prog --help | --version\n");
    EXPECT_EQ(line.OptionList(), "  --count N           how many, 0 to 9\n"
                                 "  --loud              say more\n"
                                 "  --output-file FILE  write into FILE;\n"
                                 "                      made only at the end\n"
                                 "  --help              print this help and exit\n"
                                 "  --version           print the version and exit\n");
}

TEST(CommandLineHelp, WrapsALongSynopsisUnderTheProgram)
{
    CommandLine line;
    for (const char* name : {"--first", "--second", "--third", "--fourth", "--fifth", "--sixth"}) {
        line.AddValue(name, [](std::string_view) { return std::string(); }, {"VALUE", "x"});
    }
    const std::string synopsis = line.Synopsis("a-program");
    EXPECT_EQ(synopsis, "usage: a-program [--first VALUE] [--second VALUE] [--third VALUE]\n"
                        "                 [--fourth VALUE] [--fifth VALUE] [--sixth VALUE]\n"
                        "       a-program --help | --version\n");
}

} // namespace
} // namespace gapeaks
