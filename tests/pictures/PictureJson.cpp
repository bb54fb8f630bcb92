// picture_json: a picture's description as the web pages' engine hands it to
// a page, printed for the browser tests to compare with what a page drew.
//
//   picture_json trace SEED GENERATIONS N K E C COLUMNS [TICKS]
//   picture_json trace-diversity SEED GENERATIONS N K E C COLUMNS [TICKS]
//   picture_json census FIRST LAST GENERATIONS N K E C COLUMNS [TICKS]
//   picture_json census-targets FIRST LAST GENERATIONS N K E C TARGETS COLUMNS [TICKS]
//   picture_json census-diversity FIRST LAST GENERATIONS N K E C COLUMNS [TICKS]
//   picture_json compare FIRST.csv SECOND.csv GENERATIONS N K E C N K E C COLUMNS [TICKS]
//
// N K E C: population size, parents, elites, mutations; TARGETS: fixed
// targets as gapeaks-census --targets takes them; TICKS: the labels'
// pixels, then the x and the y axis's length of each panel in turn. Prints
// {"description": ..., "points": [[[upper], [lower]], ...] per panel,
// "ticks": [[x, y], ...]} on standard output.
#include "CensusBatch.h"
#include "CensusPicture.h"
#include "CensusTally.h"
#include "CensusTargets.h"
#include "CompareCsv.h"
#include "ComparePicture.h"
#include "CompareTally.h"
#include "PagePicture.h"
#include "TraceOf.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using namespace gapeaks;

namespace {

std::vector<std::string> args;
std::size_t next = 2;

long long Number()
{
    return std::stoll(args.at(next++));
}

SearchShape Shape()
{
    SearchShape shape;
    shape.populationSize = static_cast<int>(Number());
    shape.parents = static_cast<int>(Number());
    shape.elites = static_cast<int>(Number());
    shape.mutations = static_cast<int>(Number());
    return shape;
}

Picture Trace(bool diversity)
{
    const auto seed = static_cast<std::uint32_t>(Number());
    const auto generations = static_cast<std::int32_t>(Number());
    const SearchShape shape = Shape();
    return TraceOf(seed, generations, shape, diversity);
}

Picture Census(bool withTargets, bool diversity = false)
{
    const auto first = static_cast<std::uint32_t>(Number());
    const auto last = static_cast<std::uint32_t>(Number());
    const auto generations = static_cast<std::int32_t>(Number());
    const SearchShape shape = Shape();
    const std::vector<double> targets =
        withTargets ? std::get<std::vector<double>>(ReadTargets(args.at(next++)))
                    : std::vector<double>();
    CensusTally tally(generations,
                      CensusColumns({}, targets, diversity ? shape.populationSize : 0));
    const std::atomic<bool> never = false;
    CensusBatch batch;
    batch.Run(first, last - first + 1, generations, never, true, CensusEngine::Automatic, shape, 0,
              diversity);
    tally.Add(batch, batch.Completed());
    CensusPicture picture(tally.Runs(), first, generations, std::nullopt, shape, targets,
                          diversity);
    tally.ForEachRow([&picture](const CensusRow& row) { picture.Add(row); });
    return picture.Build();
}

std::vector<RunsRow> RunsOf(const std::string& path)
{
    std::ifstream in(path);
    std::vector<RunsRow> rows;
    std::string line;
    std::getline(in, line);
    const RunsForm form = ReadRunsHeader(line).value();
    while (std::getline(in, line)) {
        rows.push_back(std::get<RunsRow>(ReadRunsRow(line, form)));
    }
    return rows;
}

Picture Compare()
{
    const std::vector<RunsRow> a = RunsOf(args.at(next++));
    const std::vector<RunsRow> b = RunsOf(args.at(next++));
    const auto generations = static_cast<std::int32_t>(Number());
    const SearchShape first = Shape();
    const SearchShape second = Shape();
    CompareTally tally(generations);
    for (std::size_t i = 0; i < a.size(); ++i) {
        tally.Add(a[i].optimum, b.at(i).optimum);
    }
    ComparePicture picture(SettingsName(first), SettingsName(second), tally.Runs(), a.at(0).seed,
                           generations);
    tally.ForEachRow([&picture](const CompareRow& row) { picture.Add(row); });
    return picture.Build();
}

void PrintNumbers(const std::vector<double>& numbers)
{
    std::cout << '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", numbers[i]);
        std::cout << (i == 0 ? "" : ",") << text;
    }
    std::cout << ']';
}

} // namespace

int main(int argc, char** argv)
{
    args.assign(argv, argv + argc);
    if (argc < 2) {
        std::cerr << "usage: picture_json "
                     "trace|trace-diversity|census|census-targets|census-diversity|compare "
                     "...\n";
        return 2;
    }
    const std::string kind = args[1];
    Picture description = kind == "trace"              ? Trace(false)
                          : kind == "trace-diversity"  ? Trace(true)
                          : kind == "census"           ? Census(false)
                          : kind == "census-targets"   ? Census(true)
                          : kind == "census-diversity" ? Census(false, true)
                                                       : Compare();
    const auto columns = static_cast<std::size_t>(Number());
    const PagePicture picture(std::move(description), columns);

    std::cout << "{\"description\":" << picture.Json() << ",\"points\":[";
    const auto& panels = picture.Description().panels;
    for (std::size_t p = 0; p < panels.size(); ++p) {
        std::cout << (p == 0 ? "" : ",") << '[';
        for (std::size_t piece = 0;; ++piece) {
            try {
                const auto& upper = picture.Points(p, piece, false);
                std::cout << (piece == 0 ? "" : ",") << '[';
                PrintNumbers(upper);
                std::cout << ',';
                PrintNumbers(picture.Points(p, piece, true));
                std::cout << ']';
            } catch (const std::out_of_range&) {
                break;
            }
        }
        std::cout << ']';
    }
    std::cout << "],\"ticks\":[";
    if (next < args.size()) {
        const double labelPixels = std::stod(args[next++]);
        for (std::size_t p = 0; p < panels.size(); ++p) {
            const double x = std::stod(args.at(next++));
            const double y = std::stod(args.at(next++));
            std::cout << (p == 0 ? "" : ",") << '['
                      << picture.TicksJson(p, PagePicture::Axis::X, x, labelPixels) << ','
                      << picture.TicksJson(p, PagePicture::Axis::Y, y, labelPixels) << ']';
        }
    }
    std::cout << "]}\n";
    return 0;
}
