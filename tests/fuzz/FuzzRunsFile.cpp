// The runs files that gapeaks-census --compare reads, fed any text: what it
// accepts is rows the census writes, in either form of the file, each written
// out again to the same bytes, of one range of seeds and, in a covered file,
// of one search, and its table counts them as they say over the generations
// the files ran.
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
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

// Files that say they ran more generations than Longest are compared over
// Generations only, so that a forged count keeps each input quick; the rest
// over the generations they ran.
constexpr std::int32_t Longest = 200;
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
Outcome Compare(std::string_view first, std::string_view second,
                std::optional<std::int32_t> generations)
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
                                "/proc/self/fd/" + std::to_string(b), generations, std::nullopt);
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

// A runs file the comparison accepted: its form, and its rows, each one the
// census writes, read back to the same bytes, their seeds one range, all of
// one cover.
struct Accepted
{
    RunsForm form = RunsForm::Covered;
    std::vector<RunsRow> rows;
};

Accepted RowsOf(std::string_view file)
{
    const std::vector<std::string_view> lines = Lines(file);
    FuzzCheck(!lines.empty(), "a runs file has a header");
    const auto form = ReadRunsHeader(lines[0]);
    FuzzCheck(form.has_value() && (std::string(lines[0]) + "\n" == RunsHeader() ||
                                   lines[0] == "seed,optimum_generation,best_x,best_fitness"),
              "a runs file starts with the header of one of its forms");
    Accepted accepted{*form, {}};
    std::vector<RunsRow>& rows = accepted.rows;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const auto row = CheckedRow(lines[k], *form);
        FuzzCheck(row.has_value(), "every row of an accepted file reads");
        FuzzCheck(rows.empty() ||
                      std::uint64_t{row->seed} == std::uint64_t{rows[0].seed} + rows.size(),
                  "the seeds follow one another without wrapping");
        FuzzCheck(rows.empty() || row->cover == rows[0].cover,
                  "every row of a file covers the same generations and settings");
        rows.push_back(*row);
    }
    return accepted;
}

// The generations that the rows of a file say they ran, from its first row
// as it reads; nothing when it says none or does not read.
std::optional<std::int32_t> RanOf(std::string_view file)
{
    const std::vector<std::string_view> lines = Lines(file.substr(0, file.rfind('\n') + 1));
    const auto form = lines.empty() ? std::nullopt : ReadRunsHeader(lines[0]);
    if (!form || lines.size() < 2) {
        return std::nullopt;
    }
    const auto row = ReadRunsRow(lines[1], *form);
    const auto* read = std::get_if<RunsRow>(&row);
    if (!read || !read->cover) {
        return std::nullopt;
    }
    return read->cover->generations;
}

// The table counts, generation by generation, the runs at fitness 1 by then.
void CheckTable(const Outcome& outcome, std::int32_t generations, const std::vector<RunsRow>& first,
                const std::vector<RunsRow>& second)
{
    const std::vector<std::string_view> lines = Lines(outcome.out);
    FuzzCheck(lines.size() == static_cast<std::size_t>(generations) + 2 &&
                  std::string(lines[0]) + "\n" == CompareHeader(),
              "the table has its header and a row for each generation");
    const std::uint64_t runs = first.size();
    for (std::size_t g = 0; g <= static_cast<std::size_t>(generations); ++g) {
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
    std::optional<std::int32_t> given;
    for (const std::string_view part : {first, second}) {
        if (RanOf(part).value_or(0) > Longest) {
            given = Generations;
        }
    }
    const Outcome outcome = Compare(first, second, given);
    const std::string prefix = std::string(Program) + ": ";
    FuzzCheck(outcome.err.starts_with(prefix) && outcome.err.ends_with('\n'),
              "the comparison speaks in lines of its own");
    if (outcome.status != 0) {
        FuzzCheck(std::count(outcome.err.begin(), outcome.err.end(), '\n') == 1,
                  "a refused comparison says one line");
        FuzzCheck(outcome.status == 1, "a refused file ends the comparison with status 1");
        FuzzCheck(outcome.out.empty(), "a refused file leaves nothing written");
        return 0;
    }
    const Accepted a = RowsOf(first);
    const Accepted b = RowsOf(second);
    FuzzCheck(a.rows.size() == b.rows.size(), "the files have as many rows");
    for (std::size_t k = 0; k < a.rows.size(); ++k) {
        FuzzCheck(a.rows[k].seed == b.rows[k].seed, "the files hold the same seeds");
    }
    // What a covered file ran, both alike when both say.
    std::optional<std::int32_t> ran;
    for (const Accepted* file : {&a, &b}) {
        if (!file->rows.empty() && file->rows[0].cover) {
            FuzzCheck(!ran || *ran == file->rows[0].cover->generations,
                      "the files ran the same generations");
            ran = file->rows[0].cover->generations;
        }
    }
    FuzzCheck(!given || !ran || *given <= *ran, "the table goes no further than the files ran");
    const bool early = a.form == RunsForm::Early || b.form == RunsForm::Early;
    const std::size_t notes = early ? 2 : 1;
    FuzzCheck(static_cast<std::size_t>(std::count(outcome.err.begin(), outcome.err.end(), '\n')) ==
                  notes,
              "the comparison notes the files of the early form, then sums up");
    const std::string_view summary =
        std::string_view(outcome.err).substr(early ? outcome.err.find('\n') + 1 : 0);
    FuzzCheck(
        summary.starts_with(prefix + std::to_string(a.rows.size()) + " runs of the same seeds"),
        "the comparison counts the runs of the files");
    CheckTable(outcome, given.value_or(ran.value_or(DefaultGenerations)), a.rows, b.rows);
    return 0;
}
