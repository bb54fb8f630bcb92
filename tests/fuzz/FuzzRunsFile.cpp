// The runs files that gapeaks-census --compare reads, fed any text: what it
// accepts is rows the census writes, each written out again to the same
// bytes, of one range of seeds, and its table counts them as they say.
//
// An input holds one runs file, compared with itself, or two
// (FuzzSupport.h's Parts), compared with each other, through the tool's own
// RunCompare, whose output and messages are caught in files in memory.
#include "FuzzSupport.h"
#include "RunsRowRules.h"

#include "CensusCompare.h"
#include "CensusCsv.h"
#include "Limits.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks {
namespace {

constexpr std::int32_t Generations = 60;
constexpr std::string_view Program = "gapeaks-census";

struct Outcome
{
    int status = 0;
    std::string out;
    std::string err;
};

// RunCompare on the two texts as files, with standard output and error
// caught; both are put back afterwards (RunCompare closes its output).
Outcome Compare(std::string_view first, std::string_view second)
{
    ReportFd();
    static const int savedOut = ::dup(STDOUT_FILENO);
    static const int savedErr = ::dup(STDERR_FILENO);
    const int a = MemoryFile(first);
    const int b = MemoryFile(second);
    const int out = MemoryFile({});
    const int err = MemoryFile({});
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    Outcome outcome;
    outcome.status = RunCompare(Program, "/proc/self/fd/" + std::to_string(a),
                                "/proc/self/fd/" + std::to_string(b), Generations, std::nullopt);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    outcome.out = ReadAll(out);
    outcome.err = ReadAll(err);
    for (const int fd : {a, b, out, err}) {
        ::close(fd);
    }
    return outcome;
}

std::vector<std::string_view> Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        FuzzCheck(newline != std::string_view::npos, "every line ends in a newline");
        lines.push_back(text.substr(0, newline));
        text.remove_prefix(newline + 1);
    }
    return lines;
}

std::uint64_t Number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    FuzzCheck(error == std::errc() && end == text.data() + text.size() && !text.empty(),
              "the table holds whole numbers");
    return value;
}

// The rows of a file the comparison accepted, each one the census writes,
// read back to the same bytes, their seeds one range.
std::vector<RunsRow> RowsOf(std::string_view file)
{
    const std::vector<std::string_view> lines = Lines(file);
    FuzzCheck(!lines.empty() && std::string(lines[0]) + "\n" == RunsHeader(),
              "a runs file starts with its header");
    std::vector<RunsRow> rows;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto row = CheckedRow(lines[k]);
        FuzzCheck(row.has_value(), "every row of an accepted file reads");
        FuzzCheck(rows.empty() ||
                      std::uint64_t{row->seed} == std::uint64_t{rows[0].seed} + rows.size(),
                  "the seeds follow one another without wrapping");
        rows.push_back(*row);
    }
    return rows;
}

// The table counts, generation by generation, the runs at fitness 1 by then.
void CheckTable(const Outcome& outcome, const std::vector<RunsRow>& first,
                const std::vector<RunsRow>& second)
{
    const std::vector<std::string_view> lines = Lines(outcome.out);
    FuzzCheck(lines.size() == static_cast<std::size_t>(Generations) + 2 &&
                  std::string(lines[0]) + "\n" == CompareHeader(),
              "the table has its header and a row for each generation");
    const std::uint64_t runs = first.size();
    for (std::size_t g = 0; g <= static_cast<std::size_t>(Generations); ++g) {
        std::vector<std::uint64_t> fields;
        std::string_view rest = lines[g + 1];
        for (std::size_t comma; (comma = rest.find(',')) != std::string_view::npos;) {
            fields.push_back(Number(rest.substr(0, comma)));
            rest.remove_prefix(comma + 1);
        }
        fields.push_back(Number(rest));
        FuzzCheck(fields.size() == 6 && fields[0] == g && fields[1] == runs,
                  "each row holds its generation and every run");
        const auto atOne = [g](const RunsRow& row) {
            return row.optimum >= 0 && static_cast<std::size_t>(row.optimum) <= g;
        };
        std::uint64_t both = 0;
        std::uint64_t firstOnly = 0;
        std::uint64_t secondOnly = 0;
        for (std::size_t k = 0; k < runs; ++k) {
            both += atOne(first[k]) && atOne(second[k]) ? 1u : 0u;
            firstOnly += atOne(first[k]) && !atOne(second[k]) ? 1u : 0u;
            secondOnly += !atOne(first[k]) && atOne(second[k]) ? 1u : 0u;
        }
        FuzzCheck(fields[2] == both && fields[3] == firstOnly && fields[4] == secondOnly &&
                      fields[5] == runs - both - firstOnly - secondOnly,
                  "each row counts the runs at fitness 1 by its generation");
    }
}

} // namespace
} // namespace gapeaks

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gapeaks;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string_view> parts = Parts(input, 2);
    const std::string_view first = parts.front();
    const std::string_view second = parts.back();
    const Outcome outcome = Compare(first, second);
    const std::string prefix = std::string(Program) + ": ";
    FuzzCheck(outcome.err.starts_with(prefix) && outcome.err.ends_with('\n') &&
                  std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1,
              "the comparison says one line of its own");
    if (outcome.status != 0) {
        FuzzCheck(outcome.status == 1, "a refused file ends the comparison with status 1");
        FuzzCheck(outcome.out.empty(), "a refused file leaves nothing written");
        return 0;
    }
    const std::vector<RunsRow> a = RowsOf(first);
    const std::vector<RunsRow> b = RowsOf(second);
    FuzzCheck(a.size() == b.size(), "the files have as many rows");
    for (std::size_t k = 0; k < a.size(); ++k) {
        FuzzCheck(a[k].seed == b[k].seed, "the files hold the same seeds");
    }
    FuzzCheck(
        outcome.err.starts_with(prefix + std::to_string(a.size()) + " runs of the same seeds"),
        "the comparison counts the runs of the files");
    CheckTable(outcome, a, b);
    return 0;
}
