// The reader of a page's address, fed any parameters: what it accepts is
// within the limits of the tools, each parameter one the page knows and
// given once, and the values written back as an address read the same.
//
// The first byte names the page: 'w' the window, 't' the trace, 'c' the
// census, 'g' a generation. The rest is the query, "name=value&name=value",
// its parameters as the page hands them over once decoded.
#include "FuzzSupport.h"

#include "CensusTargets.h"
#include "Limits.h"
#include "PageQuery.h"
#include "ShapeText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gapeaks {
namespace {

using Parameters = std::vector<std::pair<std::string, std::string>>;

// Cuts at each '&', then at the first '=' of each piece, and decodes nothing. "seed=7&lang" gives
// seed with "7" and lang with an empty value; "a=b=c" gives a with "b=c". An empty piece between
// two '&' still becomes a pair with an empty name, while a single '&' at the end adds nothing.
Parameters Split(std::string_view query)
{
    Parameters parameters;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view item = query.substr(0, amp);
        // The test for npos is what ends the loop: npos + 1 wraps to 0, so substr would hand back
        // the whole query again.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::size_t equals = item.find('=');
        parameters.emplace_back(item.substr(0, equals), equals == std::string_view::npos
                                                            ? std::string_view()
                                                            : item.substr(equals + 1));
    }
    return parameters;
}

// Settings that the shape does not use are left out, so CheckAccepted does not count their names
// as known for that shape.
void AddShape(const std::string& prefix, const SearchShape& shape, Parameters& parameters)
{
    for (const ShapeSetting& setting : ShapeSettings()) {
        if (!SettingInUse(setting, shape)) {
            continue;
        }
        parameters.emplace_back(prefix + std::string(setting.key),
                                SettingValueText(setting, setting.Get(shape)));
    }
}

// Every value of an accepted address, written as an address of the page.
Parameters Written(PageQuery::Page page, const PageQuery& query)
{
    // The names gathered here also serve CheckAccepted as its list of known names, so a parameter
    // new to a page has to be written here too, or accepted addresses that give it fail the check.
    Parameters parameters;
    // An absent seed is left out rather than written as some number, so that reading back finds it
    // absent again.
    if (query.Seed()) {
        parameters.emplace_back("seed", std::to_string(*query.Seed()));
    }
    switch (page) {
    // The window adds nothing of its own: its address holds just the seed, the shape and the
    // language.
    case PageQuery::Page::Window:
        break;
    case PageQuery::Page::Trace:
        parameters.emplace_back("generations", std::to_string(query.Generations()));
        parameters.emplace_back("diversity", std::to_string(query.Diversity() ? 1 : 0));
        break;
    case PageQuery::Page::Census:
        // The range goes into one parameter, first and last joined by a colon: seeds 3 to 9 become
        // "3:9".
        parameters.emplace_back("seeds", std::to_string(query.Seeds().first) + ":" +
                                             std::to_string(query.Seeds().last));
        parameters.emplace_back("generations", std::to_string(query.Generations()));
        parameters.emplace_back("workers", std::to_string(query.Workers()));
        parameters.emplace_back("diversity", std::to_string(query.Diversity() ? 1 : 0));
        if (!query.Targets().empty()) {
            std::string targets;
            for (const double target : query.Targets()) {
                // Appended piece by piece: GCC 12 takes the sum of a
                // literal and a string for an overlapping copy (-Wrestrict).
                if (!targets.empty()) {
                    targets += ',';
                }
                targets += TargetText(target);
            }
            parameters.emplace_back("targets", targets);
        }
        if (query.CompareShape()) {
            AddShape("compare-", *query.CompareShape(), parameters);
        }
        break;
    case PageQuery::Page::Generation:
        parameters.emplace_back("generation", std::to_string(query.Generation()));
        break;
    }
    AddShape("", query.Shape(), parameters);
    if (!query.Language().empty()) {
        parameters.emplace_back("lang", query.Language());
    }
    return parameters;
}

// Returns the problem as text, empty when the address is accepted. Clearing first keeps values of
// an earlier reading out of this one.
std::string Read(PageQuery& query, PageQuery::Page page, const Parameters& parameters)
{
    query.Clear();
    for (const auto& [name, value] : parameters) {
        query.Add(name, value);
    }
    return query.Read(page);
}

void CheckAccepted(PageQuery::Page page, const PageQuery& query, const Parameters& given)
{
    FuzzCheck(query.Shape().IsValid(), "the search is one that runs");
    FuzzCheck(!query.CompareShape() || query.CompareShape()->IsValid(),
              "the search compared with is one that runs");
    FuzzCheck(page == PageQuery::Page::Census || !query.CompareShape(), "only the census compares");
    FuzzCheck(query.Seeds().first <= query.Seeds().last, "the seeds are a range");
    // This limit and the two below hold for every page, even one whose address does not carry the
    // value, so what a query holds by default must lie within them as well.
    FuzzCheck(query.Generations() >= 0 &&
                  query.Generations() <= (page == PageQuery::Page::Census ? MaxCensusGenerations
                                                                          : MaxPlottedGenerations),
              "the generations are within the page's limit");
    FuzzCheck(query.Workers() <= MaxCensusThreads, "the workers are within the census's limit");
    FuzzCheck(query.Generation() >= 1 && query.Generation() <= MaxPlottedGenerations,
              "the generation shown is one the trace page makes");

    // Every name given is one the page writes back, and given once.
    const Parameters written = Written(page, query);
    std::set<std::string> known;
    for (const auto& [name, value] : written) {
        known.insert(name);
    }
    // Without a search to compare with, Written yields no "compare-" names, so all of them are let
    // through here, whatever the page. With one, only the settings in use by that search pass.
    if (!query.CompareShape()) {
        for (const ShapeSetting& setting : ShapeSettings()) {
            known.insert("compare-" + std::string(setting.key));
        }
    }
    std::set<std::string> seen;
    for (const auto& [name, value] : given) {
        // insert reports false in second when the name is already in the set, which is how a
        // repeat shows.
        FuzzCheck(seen.insert(name).second, "no parameter is given twice");
        FuzzCheck(known.contains(name), "every parameter is one the page knows");
    }

    // A fresh query takes the written values. Those a page does not write, such as the window's
    // generations, must then come out equal by default. Targets are compared without tolerance, so
    // their text must keep enough digits to give the same numbers.
    PageQuery again;
    FuzzCheck(Read(again, page, written).empty(), "the values written back are accepted");
    FuzzCheck(again.Seed() == query.Seed() && again.Generations() == query.Generations() &&
                  again.Seeds() == query.Seeds() && again.Workers() == query.Workers() &&
                  again.Shape() == query.Shape() && again.CompareShape() == query.CompareShape() &&
                  again.Generation() == query.Generation() && again.Targets() == query.Targets() &&
                  again.Diversity() == query.Diversity() && again.Language() == query.Language(),
              "the values written back read the same");
}

} // namespace
} // namespace gapeaks

// libFuzzer calls this once per input and finds it by its unmangled name, hence the C linkage.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace gapeaks;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // input[0] below needs at least one byte, and libFuzzer does try the empty input.
    if (input.empty()) {
        return 0;
    }
    std::optional<PageQuery::Page> page;
    switch (input[0]) {
    case 'w':
        page = PageQuery::Page::Window;
        break;
    case 't':
        page = PageQuery::Page::Trace;
        break;
    case 'c':
        page = PageQuery::Page::Census;
        break;
    case 'g':
        page = PageQuery::Page::Generation;
        break;
    default:
        return 0;
    }
    // "cseed=7" reads "seed=7" as the census page. A lone page letter leaves an empty query, so
    // the page is read with no parameters at all.
    const Parameters given = Split(input.substr(1));
    PageQuery query;
    const std::string problem = Read(query, *page, given);
    if (!problem.empty()) {
        // Being refused is an ordinary outcome for arbitrary input; only the form of the message
        // is checked, and the query's values are not looked at.
        FuzzCheck(problem.find_first_of("\n\r") == std::string::npos,
                  "a problem is told in one line");
        return 0;
    }
    CheckAccepted(*page, query, given);
    return 0;
}
