// The rules of every program's command line, and the help that lists its
// options.

#include "CommandLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

using Args = std::vector<std::string_view>;

// One general option whose reader records what it was handed.
struct Reading
{
    // Gets one entry per call of the reader, so an empty vector means the reader was not called,
    // while a vector holding one empty string means it was called with an empty value.
    std::vector<std::string> seen;
    // Holds a request when the line was accepted and the text of the problem when it was refused.
    std::variant<CommandLine::Request, std::string> result;
};

// Parses `args` on a line that knows "--shape" besides the help and version options. The reader
// answers every value with `problem`: the empty default accepts the value, any other text refuses
// it.
Reading Read(const Args& args, std::string problem = {})
{
    Reading reading;
    CommandLine line;
    // The reader captures `reading` and `problem` by reference, so the parse has to happen in this
    // function, while both are alive.
    line.AddValue("--shape", [&](std::string_view value) {
        reading.seen.emplace_back(value);
        return problem;
    });
    reading.result = line.Parse(args);
    return reading;
}

TEST(CommandLine, HandsTheReaderTheValueAsTyped)
{
    // The same value detached and attached. Its outer blanks must reach the reader, so neither
    // form may trim.
    for (const Args& args : {Args{"--shape", " 1:2 "}, Args{"--shape= 1:2 "}}) {
        const auto reading = Read(args);
        EXPECT_EQ(reading.seen, std::vector<std::string>{" 1:2 "});
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ(reading.result,
                  (std::variant<CommandLine::Request, std::string>(CommandLine::Request::Run)));
    }
}

TEST(CommandLine, AnEmptyAttachedValueIsAnEmptyValue)
{
    // Not "--shape" followed by its value "next".
    const auto reading = Read({"--shape=", "next"});
    // The reader is called with the empty value even though the line as a whole is then refused
    // for "next".
    EXPECT_EQ(reading.seen, std::vector<std::string>{""});
    EXPECT_EQ(std::get<std::string>(reading.result), "unexpected argument 'next'");
}

TEST(CommandLine, ReportsTheReadersProblemAfterTheName)
{
    // The reader's text does not name the option, because the parser puts "--shape: " in front of
    // it. A reader that named it too would show the name twice.
    const auto reading = Read({"--shape", "x"}, "'x' is no shape");
    EXPECT_EQ(std::get<std::string>(reading.result), "--shape: 'x' is no shape");
}

TEST(CommandLine, CallsNoReaderForAForgottenOrRepeatedValue)
{
    // The second "--shape" is not taken as the value of the first, and the missing value is
    // reported rather than the repetition.
    EXPECT_EQ(std::get<std::string>(Read({"--shape", "--shape", "a"}).result),
              "--shape: missing value");
    EXPECT_EQ(std::get<std::string>(Read({"--shape", "a", "--shape=b"}).result),
              "--shape: given more than once");
    EXPECT_EQ(std::get<std::string>(Read({"--shape"}).result), "--shape: missing value");
    // Not even the first value, "a", may be handed over, although the repetition only shows up
    // later in the line. A reader therefore cannot be left with half of a repeated option.
    EXPECT_TRUE(Read({"--shape", "a", "--shape=b"}).seen.empty());
}

TEST(CommandLine, HelpComesBeforeVersionAndBeforeAnyReading)
{
    // Help wins from any position: after "--version", where a value for "--shape" was due, and
    // between an unknown option and one lacking its value.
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
    // The order of the three calls below is what the expected texts check. "--help" and
    // "--version" are not added here; the command line appends them itself.
    CommandLine line;
    std::optional<std::string> file;
    bool flag = false;
    // The last argument pairs the placeholder with the description. A flag leaves the placeholder
    // empty, so its name stands alone in the synopsis and the list.
    line.AddDecimal("--count", 9, [](std::uint64_t) {}, {"N", "how many, 0 to 9"});
    line.AddFlag("--loud", flag, {"", "say more"});
    line.AddPath("--output-file", file, {"FILE", "write into FILE;\nmade only at the end"});

    // The one-line form puts help and version in brackets like the other options and has no final
    // newline. `Synopsis` gives the two a line of their own and ends each line.
    EXPECT_EQ(line.SynopsisLine("prog"),
              "usage: prog [--count N] [--loud] [--output-file FILE] [--help] [--version]");
    EXPECT_EQ(line.Synopsis("prog"), "usage: prog [--count N] [--loud] [--output-file FILE]\n"
                                     "       prog --help | --version\n");
    // The widest entry sets the column: "--output-file FILE" has 18 characters, and with two
    // blanks on either side the descriptions start after 22. The second line of a description is
    // indented by the same 22.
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
    // The first line has 65 characters and would have 82 with "[--fourth VALUE]", so the break
    // comes before that option. The next line is indented by 17, the width of "usage: a-program ",
    // and no option is parted from its placeholder.
    EXPECT_EQ(synopsis, "usage: a-program [--first VALUE] [--second VALUE] [--third VALUE]\n"
                        "                 [--fourth VALUE] [--fifth VALUE] [--sixth VALUE]\n"
                        "       a-program --help | --version\n");
}

} // namespace
} // namespace gapeaks

namespace gapeaks {
namespace {

// The rules every program's command line follows, tried once here on a line
// with one option of each kind; each program's own tests keep only what is
// its own (ranges, defaults, the options that go together).
struct Sample
{
    // Optional, so that a given 0 differs from an option left out.
    std::optional<std::uint64_t> count; // --count N, 0 to 4294967295
    bool flag = false;                  // --flag
    std::optional<std::string> file;    // --file FILE
    std::vector<std::string> files;     // --files FILE...

    // Compares all the fields, so a case also fails when an option it does not name has changed
    // something.
    friend bool operator==(const Sample&, const Sample&) = default;
};

// Reads a line into a `Sample`. The options write into it during the parse, so a refused line may
// leave it partly filled; it is returned only for `Run`, and otherwise the problem or the request
// takes its place.
std::variant<Sample, CommandLine::Request, std::string> ReadSample(const Args& args)
{
    Sample sample;
    CommandLine line;
    line.AddDecimal("--count", 4294967295u, [&](std::uint64_t n) { sample.count = n; });
    line.AddFlag("--flag", sample.flag);
    line.AddPath("--file", sample.file);
    line.AddPaths("--files", sample.files);
    const auto result = line.Parse(args);
    // The problem has to be looked for first: `std::get` for a request would throw on a result
    // that holds text.
    if (const auto* problem = std::get_if<std::string>(&result)) {
        return *problem;
    }
    if (std::get<CommandLine::Request>(result) != CommandLine::Request::Run) {
        return std::get<CommandLine::Request>(result);
    }
    return sample;
}

struct RuleCase
{
    const char* name;
    Args args;
    // The alternative tells how the line must end: values read, a request, or the exact text of a
    // problem.
    std::variant<Sample, CommandLine::Request, std::string> expected;

    // Lets GoogleTest show a failing case by its name.
    friend void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }
};

class CommandLineRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(CommandLineRules, ReadTheLineAsPromised)
{
    EXPECT_EQ(ReadSample(GetParam().args), GetParam().expected);
}

Sample Count(std::uint64_t n)
{
    // The values follow the order of the fields in `Sample`; this and the other braced samples
    // depend on it.
    return {n, false, std::nullopt, {}};
}

// The limit must match the one `ReadSample` gives to "--count", since messages are compared whole.
const std::string NotCount = " is not a decimal integer from 0 to 4294967295";

// `value` stays a view inside the case until the test runs, so it must point to a string literal
// or something that lives as long. `shown` is copied at once; it differs from `value` where the
// message escapes a character.
RuleCase BadCount(const char* name, std::string_view value, std::string_view shown)
{
    return {name, {"--count", value}, "--count: '" + std::string(shown) + "'" + NotCount};
}

// Leading zeros do not mean octal: "00010" is 10, not 8. A lone "-" is a file name like any other,
// and an attached empty value reaches the option's own check, which is why the last two messages
// differ.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLineRules,
    testing::Values(
        RuleCase{"Nothing", {}, Sample{}}, RuleCase{"Separate", {"--count", "12"}, Count(12)},
        RuleCase{"Attached", {"--count=12"}, Count(12)},
        RuleCase{"LeadingZeros", {"--count", "00010"}, Count(10)},
        RuleCase{"Largest", {"--count", "4294967295"}, Count(4294967295u)},
        RuleCase{"AllKinds", {"--file", "a b", "--flag", "--count=0"}, Sample{0, true, "a b", {}}},
        RuleCase{"FileNamedDash", {"--file", "-"}, Sample{{}, false, "-", {}}},
        RuleCase{"EmptyAttached", {"--count="}, "--count: ''" + NotCount},
        RuleCase{"EmptyFile", {"--file="}, "--file: empty file name"}),
    [](const auto& test) { return test.param.name; });

Sample Files(std::vector<std::string> files)
{
    return {std::nullopt, false, std::nullopt, std::move(files)};
}

// A list takes its values up to the next option, or to the end; every other
// rule holds for it as for one value.
INSTANTIATE_TEST_SUITE_P(
    Lists, CommandLineRules,
    testing::Values(
        RuleCase{"ListOfOne", {"--files", "a"}, Files({"a"})},
        RuleCase{"ListUpToTheNextOption",
                 {"--files", "a", "-", "b c", "--count", "1"},
                 Sample{1, false, std::nullopt, {"a", "-", "b c"}}},
        RuleCase{"ListAttached", {"--files=a", "b"}, Files({"a", "b"})},
        RuleCase{"ListFirstValueAsTyped", {"--files", "-x", "y"}, Files({"-x", "y"})},
        RuleCase{"ListMissing", {"--files"}, "--files: missing value"},
        RuleCase{"ListMissingBeforeOption", {"--files", "--flag"}, "--files: missing value"},
        RuleCase{"ListEmptyAttached", {"--files=", "a"}, "--files: empty file name"},
        RuleCase{"ListEmptyValue", {"--files", "a", ""}, "--files: empty file name"},
        RuleCase{"ListRepeated",
                 {"--files", "a", "--flag", "--files=b"},
                 "--files: given more than once"},
        RuleCase{"ListEndedByDashes", {"--files", "a", "--"}, "unknown option '--'"},
        RuleCase{"ListUnknownAfter", {"--files", "a", "--bogus"}, "unknown option '--bogus'"}),
    [](const auto& test) { return test.param.name; });

// "-1" begins with a single dash, so it is taken as a value and refused as a number, not reported
// as missing. 4294967296 is one past the limit and would be 0 if cut to 32 bits; the longer number
// does not fit 64 bits either. A newline and a direction override appear escaped, so they cannot
// break or reorder the message.
INSTANTIATE_TEST_SUITE_P(
    PlainDecimalOnly, CommandLineRules,
    testing::Values(BadCount("Negative", "-1", "-1"), BadCount("Plus", "+1", "+1"),
                    BadCount("Hexadecimal", "0x10", "0x10"), BadCount("Exponent", "1e3", "1e3"),
                    BadCount("Fraction", "1.0", "1.0"), BadCount("LeadingSpace", " 1", " 1"),
                    BadCount("TrailingSpace", "1 ", "1 "), BadCount("Word", "ten", "ten"),
                    BadCount("TooLarge", "4294967296", "4294967296"),
                    BadCount("FarTooLarge", "99999999999999999999999", "99999999999999999999999"),
                    BadCount("Newline", "1\n2", "1\\x0a2"),
                    BadCount("Override", "1\u202e2", "1\\u202e2")),
    [](const auto& test) { return test.param.name; });

// An argument starting with two dashes is not taken as a detached value, not even a bare "--",
// which does not end the options either but counts as an unknown one. A single "-" outside a value
// is a plain word. With two faults, as in "--count=" before "1", the earlier one is reported.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CommandLineRules,
    testing::Values(
        RuleCase{"MissingAtTheEnd", {"--count"}, "--count: missing value"},
        RuleCase{"OptionAsValue", {"--count", "--flag"}, "--count: missing value"},
        RuleCase{"DashesAsValue", {"--file", "--"}, "--file: missing value"},
        RuleCase{"Repeated", {"--count", "1", "--count=1"}, "--count: given more than once"},
        RuleCase{"FlagRepeated", {"--flag", "--flag"}, "--flag: given more than once"},
        RuleCase{"FlagWithValue", {"--flag=yes"}, "--flag: takes no value"},
        RuleCase{"FlagWithEmptyValue", {"--flag="}, "--flag: takes no value"},
        RuleCase{"HelpWithValue", {"--help=1"}, "--help: takes no value"},
        RuleCase{"Unknown", {"--bogus"}, "unknown option '--bogus'"},
        RuleCase{"OtherCase", {"--Count", "1"}, "unknown option '--Count'"},
        RuleCase{"Short", {"-c"}, "unknown option '-c'"},
        RuleCase{"LoneDashes", {"--"}, "unknown option '--'"},
        RuleCase{"Word", {"5"}, "unexpected argument '5'"},
        RuleCase{"Dash", {"-"}, "unexpected argument '-'"},
        RuleCase{"WordAfterValue", {"--count", "1", "2"}, "unexpected argument '2'"},
        RuleCase{"EmptyThenWord", {"--count=", "1"}, "--count: ''" + NotCount},
        RuleCase{"InvisibleInName", {"--co\u200bunt", "1"}, "unknown option '--co\\u200bunt'"}),
    [](const auto& test) { return test.param.name; });

// A request is found anywhere in the line, even after "--" or where a value was due, and it hides
// every problem before or after it: an unknown option, a repetition, a bad number.
INSTANTIATE_TEST_SUITE_P(
    HelpAndVersionWin, CommandLineRules,
    testing::Values(
        RuleCase{"Help", {"--help"}, CommandLine::Request::Help},
        RuleCase{"Version", {"--version"}, CommandLine::Request::Version},
        RuleCase{"HelpBeforeVersion", {"--version", "--help"}, CommandLine::Request::Help},
        RuleCase{"HelpAsAValue", {"--count", "--help"}, CommandLine::Request::Help},
        RuleCase{"HelpAfterBadOnes",
                 {"--count", "3", "--help", "--bogus", "--count", "x"},
                 CommandLine::Request::Help},
        RuleCase{
            "VersionAfterBadValue", {"--count", "-1", "--version"}, CommandLine::Request::Version},
        RuleCase{"VersionAfterDashes", {"--", "--version"}, CommandLine::Request::Version}),
    [](const auto& test) { return test.param.name; });

} // namespace
} // namespace gapeaks
