/*
 * Compares two runs files row by row and tells, generation by generation, how many of their seeds
 * are at fitness 1 under either side. RunCompare reads both files in step and feeds each pair of
 * rows to a CompareTally; once both have ended it writes the table, then the picture, then a
 * summary line. Failed is asked after each read, so a problem in the input ends the work before
 * any output. Differences turns the two searches' settings into the names that the sides carry in
 * picture and summary.
 */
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
#include "RunsFile.h"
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

// The settings in which two searches differ, as each side has them:
// "mutations 2" and "mutations 4"; empty for the same search.
std::pair<std::string, std::string> Differences(const SearchShape& first, const SearchShape& second)
{
    std::pair<std::string, std::string> names;
    // Each side by what it uses: no tournament's size without a tournament,
    // and the chances where the other side has a rate instead.
    const auto add = [](std::string& side, const ShapeSetting& setting, const SearchShape& shape) {
        side += (side.empty() ? "" : ", ") + std::string(setting.key) + " " +
                SettingValueText(setting, setting.Get(shape));
    };
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (setting.Get(first) == setting.Get(second)) {
            continue;
        }
        for (const auto& [side, shape] :
             {std::pair{&names.first, &first}, {&names.second, &second}}) {
            // A side that does not use the differing setting is named by the one used in its
            // place, but only if that one has the same value on both sides. Were its values
            // different, the loop would reach it as a setting of its own, and it would be named
            // twice.
            if (SettingInUse(setting, *shape)) {
                add(*side, setting, *shape);
            } else if (const ShapeSetting* instead = FindShapeSetting(setting.insteadOf);
                       instead != nullptr && SettingInUse(*instead, *shape) &&
                       instead->Get(first) == instead->Get(second)) {
                add(*side, *instead, *shape);
            }
        }
    }
    return names;
}

// Of each of the two files, the problem that ends the comparison, if any.
bool Failed(std::string_view program, const RunsFile& a, const RunsFile& b)
{
    // The first file's problem is reported first; when both have one, the second goes unmentioned,
    // so that a failure stays one line.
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
    // Asked before the rows are looked at, so that a problem in one file is reported as such and
    // not as a difference in seeds.
    if (Failed(program, a, b)) {
        return ExitFailure;
    }
    // A run's first generation at fitness 1 says nothing of the generations
    // past its last, so both files must have run at least as many as the
    // table shows: by default, as many as they ran.
    const auto& coverA = a.Cover();
    // Both covers are references and are used again after the last row, for the settings, so they
    // must stay valid while Next reads on.
    const auto& coverB = b.Cover();
    if (coverA && coverB && coverA->generations != coverB->generations) {
        ReportError(program, a.Shown() + " and " + b.Shown() + " are of different generations, " +
                                 std::to_string(coverA->generations) + " and " +
                                 std::to_string(coverB->generations) +
                                 ": their runs cannot be paired generation by generation");
        return ExitFailure;
    }
    // Either file will do when both say, as their generations are equal by now. When neither does,
    // DefaultGenerations is assumed and a given --generations goes unchecked. With files of 100
    // generations, 150 is refused, while 50 gives the rows 0 to 50.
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
        // One file ending before the other counts as different seeds too. The last common seed is
        // worked out from the count, which relies on consecutive seeds: three runs from seed 10 on
        // give "after seed 12".
        if (!rowA || !rowB || rowA->seed != rowB->seed) {
            const std::string where =
                tally.Runs() == 0 ? "at their first rows"
                                  : "after seed " + std::to_string(firstSeed + tally.Runs() - 1);
            ReportError(program, a.Shown() + " and " + b.Shown() +
                                     " cover different seeds: they part " + where);
            return ExitFailure;
        }
        // Must come before Add, which ends the state of no runs: the first pair alone sets the
        // first seed.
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
    // Noted only after all rows have been read, so that a refused comparison reports its error and
    // nothing else.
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
    // Without a run there is nothing to draw: picture stays empty, the plot is never committed,
    // and the summary says so.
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
        // Each row counts the runs at fitness 1 by its generation, so the last one kept holds the
        // totals for the summary.
        last = row;
    });
    // A write error may show only when the descriptor is closed, so close is checked as well. It
    // runs only after a good flush; errno is therefore its own when the writer has not failed.
    // Nothing can go to standard output after this.
    if (!out.Flush() || ::close(STDOUT_FILENO) != 0) {
        ReportError(program, std::string("cannot write to standard output: ") +
                                 std::strerror(out.Failed() ? out.Error() : errno));
        return ExitFailure;
    }
    // The picture comes after the table has been written whole, and Commit only after a drawing
    // without problems: a failure on the way returns without committing the file.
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
    // Runs at fitness 1 under both count for each side. Of 1000 runs with 600 under both, 150
    // under the first only and 50 under the second only, the first side has 750 and the second
    // 650.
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
