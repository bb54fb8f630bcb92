#pragma once

#include "SearchShape.h"
#include "SeedRange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gapeaks {

// The parameters in the address of a web page, read by the rules of the
// tools' command lines: each is one the page knows, given at most once, and
// read as the tool reads its option of that name. A problem is told in the
// tool's words, after the parameter's name instead of the option's:
// "seed: '-1' is not a decimal integer from 0 to 4294967295",
// "seed: given more than once", "unknown parameter 'Seed'". As the tools do,
// the parameters are checked in the order the page declares them, each for
// a repeat and then for its value, and unknown ones last.
class PageQuery
{
public:
    enum class Page {
        Window,     // index.html: seed
        Trace,      // trace.html: seed, generations, diversity
        Census,     // census.html: seeds, generations, workers, targets, and compare-...
        Generation, // generation.html: seed, generation
    };
    // Each page also takes the settings of the search (the table in
    // SearchShape.h), each named by its key, as the tools' options without
    // their dashes: population-size, parents and so on. The census also
    // takes them as compare-population-size and so on: the settings of a
    // second census of the same seeds to compare with, each the first's
    // where not given.

    // The page of that name ("window", "trace", "census", "generation"), if
    // any.
    static std::optional<Page> PageNamed(std::string_view name);

    // Starts a new address: its parameters come next, in the order given.
    void Clear();
    void Add(std::string name, std::string value);

    // Reads what was added for the page: an empty text when every parameter
    // is good, else the problem. The values below are those of the last good
    // read, the tools' defaults where a parameter was not given.
    std::string Read(Page page);

    // The last read's problem as an identifier and its arguments, as above.
    const std::string& ProblemId() const { return problemId_; }
    const std::vector<std::string>& ProblemArgs() const { return problemArgs_; }

    // The language the address asks for, one of PageLanguages; empty when
    // not given.
    const std::string& Language() const { return language_; }

    std::optional<std::uint32_t> Seed() const { return seed_; } // none: the clock's
    std::int32_t Generations() const { return generations_; }
    SeedRange Seeds() const { return seeds_; }
    unsigned Workers() const { return workers_; } // 0: one per core
    const SearchShape& Shape() const { return shape_; }
    std::int32_t Generation() const { return generation_; } // the one a page shows
    // The settings to compare with; none when no compare-... was given.
    const std::optional<SearchShape>& CompareShape() const { return compare_; }
    // The census's fixed targets, ascending, as gapeaks-census --targets
    // reads them; none when not given.
    const std::vector<double>& Targets() const { return targets_; }
    // Whether the trace or the census adds its diversity columns, as
    // --diversity does: diversity=0 or 1.
    bool Diversity() const { return diversity_; }

private:
    std::vector<std::pair<std::string, std::string>> given_;
    std::optional<std::uint32_t> seed_;
    std::int32_t generations_ = 0;
    SeedRange seeds_;
    unsigned workers_ = 0;
    SearchShape shape_;
    std::optional<SearchShape> compare_;
    std::int32_t generation_ = 1;
    std::vector<double> targets_;
    bool diversity_ = false;
    std::string language_;
    std::string problemId_;
    std::vector<std::string> problemArgs_;

    std::string Check(Page page);
    // Tells a parameter's problem as an identifier and its arguments, when
    // it is one of those a page words itself.
    void Classify(std::string_view name, std::string_view value, const std::string& problem);
    // The same of settings that do not fit together.
    void ClassifySettings(const std::string& problem);
};

// The languages of the pages, as lang= names them, English first.
inline constexpr std::string_view PageLanguages[] = {"en", "ru", "de", "es", "fr", "pt", "zh"};

} // namespace gapeaks
