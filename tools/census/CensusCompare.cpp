#include "CensusCompare.h"

#include "CensusCsv.h"
#include "CensusPlot.h"
#include "CompareCsv.h"
#include "ComparePicture.h"
#include "ComparePlot.h"
#include "CompareTally.h"
#include "FdWriter.h"
#include "FormatPercent.h"
#include "Limits.h"
#include "OutputFile.h"
#include "QuoteArgument.h"
#include "ShapeText.h"
#include "ToolReport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <variant>
#include <vector>

namespace gapeaks {

namespace {

// A runs file read line by line, each line checked as it comes; the first
// problem is kept, in words that name the file.
class RunsFile
{
public:
    explicit RunsFile(const std::string& path) : path_(path), shown_(QuoteArgument(path))
    {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            Fail("cannot read " + shown_ + ": " + std::strerror(errno));
            return;
        }
        const auto header = Line();
        if (!problem_.empty()) {
            return;
        }
        const auto form = header ? ReadRunsHeader(*header) : std::nullopt;
        if (!form) {
            Fail(shown_ + " is not a runs file of gapeaks-census: its first line is not " +
                 std::string(RunsHeader().substr(0, RunsHeader().size() - 1)));
            return;
        }
        form_ = *form;
    }
    ~RunsFile()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    RunsFile(const RunsFile&) = delete;
    RunsFile& operator=(const RunsFile&) = delete;

    // The next row, or nothing at the end of the file or after a problem.
    std::optional<RunsRow> Next()
    {
        if (!problem_.empty()) {
            return std::nullopt;
        }
        const auto line = Line();
        if (!line) {
            return std::nullopt;
        }
        // The rows of a file end alike: once one has been read whole, the
        // next that ends in the same text is read up to there.
        const bool alike = rows_ > 0 && cover_ && line->size() > coverText_.size() &&
                           line->ends_with(coverText_) &&
                           std::count(line->begin(), line->end() - coverText_.size(), ',') == 3;
        auto read =
            alike ? ReadRunsRow(line->substr(0, line->size() - coverText_.size()), RunsForm::Early)
                  : ReadRunsRow(*line, form_);
        if (auto* early = std::get_if<RunsRow>(&read); alike && early) {
            if (std::string problem = RunsCoverProblem(*early, *cover_); !problem.empty()) {
                read = std::move(problem);
            } else {
                early->cover = cover_;
            }
        }
        if (const auto* problem = std::get_if<std::string>(&read)) {
            Fail(shown_ + ", line " + std::to_string(lines_) +
                 ": not a row of a runs file: " + *problem);
            return std::nullopt;
        }
        const RunsRow* row = &std::get<RunsRow>(read);
        // A census writes its seeds one after the other, and none past the
        // last seed there is: the next of 4294967295 is no seed, not 0.
        if (rows_ > 0 && row->seed != std::uint64_t{last_} + 1) {
            Fail(shown_ + ", line " + std::to_string(lines_) + ": seed " +
                 std::to_string(row->seed) + " does not follow seed " + std::to_string(last_));
            return std::nullopt;
        }
        // A census writes what it covers on every row alike.
        if (rows_ == 0) {
            cover_ = row->cover;
            if (cover_) {
                // Its four fields of the run, then what it covers.
                std::size_t at = 0;
                for (int comma = 0; comma < 4; ++comma) {
                    at = line->find(',', at) + 1;
                }
                coverText_ = line->substr(at - 1);
            }
        } else if (row->cover != cover_) {
            Fail(shown_ + ", line " + std::to_string(lines_) +
                 ": its generations and settings are not those of the rows before");
            return std::nullopt;
        }
        last_ = row->seed;
        ++rows_;
        return *row;
    }

    RunsForm Form() const { return form_; }
    // The generations and settings of the rows read so far, when they say.
    const std::optional<RunsCover>& Cover() const { return cover_; }
    const std::string& Problem() const { return problem_; }
    const std::string& Shown() const { return shown_; }
    std::string Name() const { return std::filesystem::path(path_).filename().string(); }

private:
    // The next line without its newline; nothing at the end, and a problem
    // when the file ends within a line or cannot be read.
    std::optional<std::string_view> Line()
    {
        for (;;) {
            const std::size_t newline = buffer_.find('\n', at_);
            if (newline != std::string::npos) {
                const std::string_view line(buffer_.data() + at_, newline - at_);
                at_ = newline + 1;
                ++lines_;
                return line;
            }
            buffer_.erase(0, at_);
            at_ = 0;
            const std::size_t held = buffer_.size();
            buffer_.resize(held + ReadSize);
            ssize_t got;
            do {
                got = ::read(fd_, buffer_.data() + held, ReadSize);
            } while (got < 0 && errno == EINTR);
            if (got < 0) {
                Fail("cannot read " + shown_ + ": " + std::strerror(errno));
                return std::nullopt;
            }
            buffer_.resize(held + static_cast<std::size_t>(got));
            if (got == 0) {
                if (!buffer_.empty()) {
                    Fail(shown_ + " ends in the middle of a line: it was cut short");
                } else if (lines_ == 0) {
                    Fail(shown_ + " is empty, not a runs file of gapeaks-census");
                }
                return std::nullopt;
            }
        }
    }

    void Fail(std::string problem)
    {
        if (problem_.empty()) {
            problem_ = std::move(problem);
        }
    }

    static constexpr std::size_t ReadSize = 1 << 20;

    std::string path_;
    std::string shown_;
    int fd_ = -1;
    std::string buffer_;
    std::size_t at_ = 0;
    std::uint64_t lines_ = 0;
    std::uint64_t rows_ = 0;
    std::uint32_t last_ = 0;
    RunsForm form_ = RunsForm::Covered;
    std::optional<RunsCover> cover_;
    std::string coverText_; // ",100,50,25,1,2", as the first row ends
    std::string problem_;
};

// The settings in which two searches differ, as each side has them:
// "mutations 2" and "mutations 4"; empty for the same search.
std::pair<std::string, std::string> Differences(const SearchShape& first, const SearchShape& second)
{
    std::pair<std::string, std::string> names;
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (setting.Get(first) != setting.Get(second)) {
            const std::string name(setting.key);
            const auto add = [&name, &setting](std::string& side, int value) {
                side += (side.empty() ? "" : ", ") + name + " " + SettingValueText(setting, value);
            };
            add(names.first, setting.Get(first));
            add(names.second, setting.Get(second));
        }
    }
    return names;
}

// Of each of the two files, the problem that ends the comparison, if any.
bool Failed(std::string_view program, const RunsFile& a, const RunsFile& b)
{
    for (const RunsFile* file : {&a, &b}) {
        if (!file->Problem().empty()) {
            ReportError(program, file->Problem());
            return true;
        }
    }
    return false;
}

} // namespace

int RunCompare(std::string_view program, const std::string& first, const std::string& second,
               std::optional<std::int32_t> generationsGiven,
               const std::optional<std::string>& plotFile)
{
    // The picture's file is opened first, as the census opens its outputs,
    // so that one that cannot be written fails before the files are read.
    std::optional<OutputFile> plot;
    if (plotFile) {
        plot.emplace(*plotFile);
        if (!plot->IsOpen()) {
            ReportError(program, plot->Message());
            return ExitFailure;
        }
    }

    RunsFile a(first);
    RunsFile b(second);
    auto rowA = a.Next();
    auto rowB = b.Next();
    if (Failed(program, a, b)) {
        return ExitFailure;
    }
    // A run's first generation at fitness 1 says nothing of the generations
    // past its last, so both files must have run at least as many as the
    // table shows: by default, as many as they ran.
    const auto& coverA = a.Cover();
    const auto& coverB = b.Cover();
    if (coverA && coverB && coverA->generations != coverB->generations) {
        ReportError(program, a.Shown() + " and " + b.Shown() + " are of different generations, " +
                                 std::to_string(coverA->generations) + " and " +
                                 std::to_string(coverB->generations) +
                                 ": their runs cannot be paired generation by generation");
        return ExitFailure;
    }
    const RunsFile* known = coverA ? &a : coverB ? &b : nullptr;
    const std::int32_t ran = known ? known->Cover()->generations : DefaultGenerations;
    if (known && generationsGiven && *generationsGiven > ran) {
        ReportError(program, "--generations " + std::to_string(*generationsGiven) +
                                 " is more than the " + std::to_string(ran) + " generations of " +
                                 known->Shown());
        return ExitFailure;
    }
    const std::int32_t generations = generationsGiven.value_or(ran);

    CompareTally tally(generations);
    std::uint32_t firstSeed = 0;
    for (;;) {
        if (!rowA && !rowB) {
            break;
        }
        if (!rowA || !rowB || rowA->seed != rowB->seed) {
            const std::string where =
                tally.Runs() == 0 ? "at their first rows"
                                  : "after seed " + std::to_string(firstSeed + tally.Runs() - 1);
            ReportError(program, a.Shown() + " and " + b.Shown() +
                                     " cover different seeds: they part " + where);
            return ExitFailure;
        }
        if (tally.Runs() == 0) {
            firstSeed = rowA->seed;
        }
        tally.Add(rowA->optimum, rowB->optimum);
        rowA = a.Next();
        rowB = b.Next();
        if (Failed(program, a, b)) {
            return ExitFailure;
        }
    }
    const bool earlyA = a.Form() == RunsForm::Early;
    const bool earlyB = b.Form() == RunsForm::Early;
    if (earlyA && earlyB) {
        ReportNote(program, a.Shown() + " and " + b.Shown() +
                                " name neither their generations nor their settings, as runs "
                                "files did before: they are unknown");
    } else if (earlyA || earlyB) {
        ReportNote(program, (earlyA ? a : b).Shown() +
                                " names neither its generations nor its settings, as runs files "
                                "did before: they are unknown");
    }

    // The two sides by the settings in which they differ, when both files
    // say; else by the files' names.
    std::string names;
    std::string firstName = a.Name();
    std::string secondName = b.Name();
    if (coverA && coverB) {
        const auto [firstDiffers, secondDiffers] = Differences(coverA->shape, coverB->shape);
        if (firstDiffers.empty()) {
            names = "both: " + SettingsName(coverA->shape);
        } else {
            firstName = firstDiffers;
            secondName = secondDiffers;
            names = "first: " + firstDiffers + " · second: " + secondDiffers;
        }
    }

    const std::uint64_t runs = tally.Runs();
    std::optional<ComparePlot> picture;
    if (plot && runs > 0) {
        picture.emplace(firstName, secondName, runs, firstSeed, generations);
    }
    FdWriter out(STDOUT_FILENO);
    std::string text(CompareHeader());
    CompareRow last;
    tally.ForEachRow([&](const CompareRow& row) {
        AppendCompareRow(row, text);
        out.Write(text);
        text.clear();
        if (picture) {
            picture->Add(row);
        }
        last = row;
    });
    if (!out.Flush() || ::close(STDOUT_FILENO) != 0) {
        ReportError(program, std::string("cannot write to standard output: ") +
                                 std::strerror(out.Failed() ? out.Error() : errno));
        return ExitFailure;
    }
    if (picture) {
        const std::string problem =
            std::move(*picture).Write(plot->Fd(), PlotFormatFor(plot->Path()));
        if (!problem.empty()) {
            ReportError(program, "cannot draw " + QuoteArgument(plot->Path()) + ": " + problem);
            return ExitFailure;
        }
        if (!plot->Commit()) {
            ReportError(program, plot->Message());
            return ExitFailure;
        }
    }

    std::string summary = std::to_string(runs) + " runs of the same seeds";
    if (!names.empty()) {
        summary += " (" + names + ")";
    }
    if (runs > 0) {
        summary += ", at fitness 1 by generation " + std::to_string(generations) + ": " +
                   FormatPercent(last.both + last.firstOnly, runs) + " under the first, " +
                   FormatPercent(last.both + last.secondOnly, runs) + " under the second; " +
                   GroupDigits(last.firstOnly) + " under the first only, " +
                   GroupDigits(last.secondOnly) + " under the second only";
    } else if (plot) {
        summary += "; no plot drawn: no run to draw";
    }
    ReportNote(program, summary);
    return ExitSuccess;
}

} // namespace gapeaks
