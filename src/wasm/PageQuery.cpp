/*
 * Turns the name and value pairs of a page's address into checked settings, or into one problem
 * told both as a sentence and as an id with arguments that a page can word itself. Pairs are
 * gathered with Add after Clear, then Read runs Check for the page: it builds a table of the
 * parameters that page takes, reads each given value into a local, refuses repeats and unknown
 * names, and then tests how the settings fit together. The members holding the results are
 * assigned only when all of that has passed. Classify and ClassifySettings find the id by matching
 * the problem's English wording, so that wording and their patterns must change together.
 */
#include "PageQuery.h"

#include "ArgumentMessages.h"
#include "CensusTargets.h"
#include "Decimal.h"
#include "Limits.h"
#include "QuoteArgument.h"
#include "ShapeText.h"

#include <algorithm>
#include <functional>
#include <variant>

namespace gapeaks {

namespace {

// One parameter a page takes: its name, and the reader of its value, which
// stores it or tells what is wrong with it.
struct Parameter
{
    // Not owned: it views a literal, a setting's key or an entry of compareNames, which must
    // outlive the table.
    std::string_view name;
    // An empty string means that the value was accepted and stored.
    std::function<std::string(std::string_view value)> read;
    // The limits of a plain decimal number, whose refusal the page words
    // itself.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> decimal = std::nullopt;
};

// A plain decimal number from `min` to `max`, as the tools read theirs.
template <class Number>
std::function<std::string(std::string_view)> Decimal(std::uint64_t min, std::uint64_t max,
                                                     Number& target)
{
    // The reader keeps a reference to the target, so it must not be called once the target is
    // gone. Nothing is stored when the value is refused, and the target then keeps its default.
    return [min, max, &target](std::string_view value) {
        const auto number = ParseDecimal(value, min, max);
        if (!number) {
            return NotDecimalMessage(value, min, max);
        }
        // ParseDecimal has held the number to min and max, so the cast loses nothing as long as
        // the max passed in fits Number.
        target = static_cast<Number>(*number);
        return std::string();
    };
}

// The same from 0.
template <class Number>
std::function<std::string(std::string_view)> Decimal(std::uint64_t max, Number& target)
{
    return Decimal(0, max, target);
}

// The census's parameters of the settings to compare with begin so.
constexpr std::string_view ComparePrefix = "compare-";

// The page languages as a list: "en, ru, de, es, fr, pt, zh".
std::string LanguagesText()
{
    std::string text;
    for (const std::string_view language : PageLanguages) {
        text += (text.empty() ? "" : ", ") + std::string(language);
    }
    return text;
}

} // namespace

// Finds the id and arguments for a refused value by comparing the problem with the known wordings,
// each rebuilt from the value itself. When none matches, problemId_ stays empty and Read falls
// back to "as-told".
void PageQuery::Classify(std::string_view name, std::string_view value, const std::string& problem)
{
    const std::string quoted = QuoteArgument(value);
    // Gives what follows `start` in the problem, or nothing when the problem does not begin so.
    // Since the start usually holds the quoted value, words typed by the user cannot be taken for
    // the message's own.
    const auto after = [&problem](std::string_view start) -> std::optional<std::string> {
        if (problem.starts_with(start)) {
            return problem.substr(start.size());
        }
        return std::nullopt;
    };
    const auto set = [this](std::string id, std::vector<std::string> args) {
        problemId_ = std::move(id);
        problemArgs_ = std::move(args);
    };
    // A choice's names, or the page languages.
    if (const auto names = after(quoted + " is not one of ")) {
        set("not-one-of", {std::string(name), quoted, *names});
        return;
    }
    // A setting with decimals: its limits as the help gives them.
    if (const auto limits = after(quoted + " is not a number from ")) {
        set("not-a-number", {std::string(name), quoted, *limits});
        return;
    }
    // A list of targets is refused for one of its entries, so the message opens with that entry
    // and not with the whole quoted value.
    if (name == "targets") {
        // The target that is wrong, as typed: not a fitness, or a repeat.
        const std::size_t space = problem.find(" is ");
        const std::string target = problem.substr(0, space);
        constexpr std::string_view fitness =
            " is not a fitness from 0 to 1, such as 0.999 (at most ";
        // What follows the opening bracket is cut at the next space, which leaves only the limit
        // on the digits as the third argument. The other form ends in " again", whose 6 characters
        // are dropped to leave the earlier target.
        if (const auto digits = after(target + std::string(fitness))) {
            set("target-not-fitness",
                {std::string(name), target, digits->substr(0, digits->find(' '))});
        } else if (const auto again = after(target + " is the target ");
                   again && again->ends_with(" again")) {
            set("target-again", {std::string(name), target, again->substr(0, again->size() - 6)});
        }
        return;
    }
    if (name != "seeds") {
        return;
    }
    // A range of seeds, told by the part that is wrong.
    if (problem == quoted + " is not of the form FIRST:LAST") {
        set("not-seed-range", {std::string(name), quoted});
        return;
    }
    const std::size_t colon = value.find(':');
    // For "5:x" the parts are "5" and "x", and the message that matches is the one rebuilt for
    // LAST. The end's name goes along as an argument, so that the page can say which side is
    // wrong.
    for (const auto& [end, text] : {std::pair{std::string("FIRST"), value.substr(0, colon)},
                                    std::pair{std::string("LAST"), value.substr(colon + 1)}}) {
        if (problem == end + " " + NotDecimalMessage(text, MaxSeed)) {
            set("seed-range-not-decimal",
                {std::string(name), end, QuoteArgument(text), "0", std::to_string(MaxSeed)});
            return;
        }
    }
    // "FIRST 9 is greater than LAST 3" gives "9" and "3": 22 is the length of the phrase between
    // the two numbers and must follow it if the phrase changes.
    if (const auto order = after("FIRST ")) {
        const std::size_t greater = order->find(" is greater than LAST ");
        if (greater != std::string::npos) {
            set("seed-range-order",
                {std::string(name), order->substr(0, greater), order->substr(greater + 22)});
        }
    }
}

// Does for the rules between settings what Classify does for single values. The name is taken from
// the problem itself, so the same code serves the plain names and those that begin with
// "compare-". A form that is not recognised leaves problemId_ empty for Read to fill.
void PageQuery::ClassifySettings(const std::string& problem)
{
    // "NAME: REST", the rest in one of the forms that the settings' rules
    // take, each told by its parts.
    const std::size_t colon = problem.find(": ");
    if (colon == std::string::npos) {
        return;
    }
    const std::string name = problem.substr(0, colon);
    const std::string rest = problem.substr(colon + 2);
    // Cuts the rest around a phrase and joins both sides with a newline, which `parts` cuts again
    // at the first newline. The side before the phrase must therefore hold no newline of its own.
    const auto split = [&rest](std::string_view middle) -> std::optional<std::string> {
        const std::size_t at = rest.find(middle);
        if (at == std::string::npos) {
            return std::nullopt;
        }
        return rest.substr(0, at) + '\n' + rest.substr(at + middle.size());
    };
    const auto parts = [](const std::string& joined) {
        const std::size_t at = joined.find('\n');
        return std::pair{joined.substr(0, at), joined.substr(at + 1)};
    };
    // With the two texts below, the arguments after the name are "the default", "25", "20", "1"
    // and "20": who set the value, the value, the population size, and the limits to give. The
    // value is cut off at the last space because the words before it may be several.
    if (const auto more = split(" is more than the population size ")) {
        // "the default 25", "20; give parents from 1 to 20"
        const auto [given, after] = parts(*more);
        const std::size_t space = given.rfind(' ');
        const std::size_t semicolon = after.find("; give ");
        const std::size_t from = after.find(" from ");
        const std::size_t to = after.rfind(" to ");
        // All four marks must be there and in order before any substring is taken; otherwise the
        // lengths computed below would be meaningless and the problem is left to "as-told".
        if (space != std::string::npos && semicolon != std::string::npos &&
            from != std::string::npos && to != std::string::npos && from < to) {
            problemId_ = "setting-more-than-population";
            problemArgs_ = {name,
                            given.substr(0, space),
                            given.substr(space + 1),
                            after.substr(0, semicolon),
                            after.substr(from + 6, to - from - 6),
                            after.substr(to + 4)};
        }
        return;
    }
    if (const auto range = split(" is not from ")) {
        // "0 is not from 1 to 20, the population size"
        auto [value, limits] = parts(*range);
        constexpr std::string_view population = ", the population size";
        // The ending decides the id and is then cut off, so that the upper limit is the bare
        // number: "1 to 20, the population size" becomes "1" and "20".
        const bool upToPopulation = limits.ends_with(population);
        if (upToPopulation) {
            limits.resize(limits.size() - population.size());
        }
        const std::size_t to = limits.find(" to ");
        if (to != std::string::npos) {
            problemId_ = upToPopulation ? "setting-not-up-to-population" : "setting-not-in-range";
            problemArgs_ = {name, value, limits.substr(0, to), limits.substr(to + 4)};
        }
        return;
    }
    if (const auto only = split(" is taken only with ")) {
        const auto [value, with] = parts(*only);
        // The last word is the choice needed and all before it names the setting, so a choice must
        // be a single word here.
        const std::size_t space = with.rfind(' ');
        if (space != std::string::npos) {
            problemId_ = "setting-only-with";
            problemArgs_ = {name, value, with.substr(0, space), with.substr(space + 1)};
        }
        return;
    }
    constexpr std::string_view instead = "goes instead of ";
    constexpr std::string_view onlyOne = "; give only one of them";
    // The two phrases cannot overlap, as the first holds no semicolon, so the length taken below
    // never falls under zero.
    if (rest.starts_with(instead) && rest.ends_with(onlyOne)) {
        problemId_ = "setting-instead-of";
        problemArgs_ = {name,
                        rest.substr(instead.size(), rest.size() - instead.size() - onlyOne.size())};
    }
}

std::optional<PageQuery::Page> PageQuery::PageNamed(std::string_view name)
{
    if (name == "window") {
        return Page::Window;
    }
    if (name == "trace") {
        return Page::Trace;
    }
    if (name == "census") {
        return Page::Census;
    }
    if (name == "generation") {
        return Page::Generation;
    }
    return std::nullopt;
}

// Forgets the pairs only; the results and the problem of the last Read stay until the next one.
void PageQuery::Clear()
{
    given_.clear();
}

// Repeats are kept side by side, since Check refuses a parameter given twice and could not tell if
// the later value replaced the earlier.
void PageQuery::Add(std::string name, std::string value)
{
    given_.emplace_back(std::move(name), std::move(value));
}

// Returns the problem, or an empty string when the query was accepted. After a refusal the
// settings are still those of the last accepted query, so the caller must look at the result
// before using them.
std::string PageQuery::Read(Page page)
{
    problemId_.clear();
    problemArgs_.clear();
    std::string problem = Check(page);
    // Every refusal thus has an id: one without a form of its own carries the whole sentence as
    // its only argument.
    if (!problem.empty() && problemId_.empty()) {
        problemId_ = "as-told";
        problemArgs_ = {problem};
    }
    return problem;
}

// Tells the first problem only, in a fixed order: values in the table's order, not the order
// given, then unknown names, then the settings' rules, then the comparison. A bad seed is thus
// told before an unknown parameter that stands ahead of it.
std::string PageQuery::Check(Page page)
{
    // Kept apart from seedValue so that a seed not given differs from a seed of 0.
    std::optional<std::uint32_t> seed;
    std::uint32_t seedValue = 0;
    std::int32_t generations = DefaultGenerations;
    SeedRange seeds{0, ClockSeeds - 1};
    unsigned workers = 0;
    SearchShape shape;
    std::int32_t generation = 1;
    // The settings to compare with, as given; each not given takes the
    // first's.
    SearchShape compare;
    std::vector<double> targets;
    int diversity = 0;
    std::string language;

    // The readers put in here write to the locals above, so the table must not leave this
    // function.
    std::vector<Parameter> parameters;
    switch (page) {
    case Page::Window:
        // The limits stand twice, for the reader and for the wording. They must agree, because the
        // loop below knows a decimal refusal by rebuilding its message from the second pair.
        parameters = {{"seed", Decimal(MaxSeed, seedValue), std::pair{0, MaxSeed}}};
        break;
    case Page::Trace:
        // The page holds the run's text and draws all of it, so it takes as
        // many generations as the tool draws.
        parameters = {{"seed", Decimal(MaxSeed, seedValue), std::pair{0, MaxSeed}},
                      {"generations", Decimal(MaxPlottedGenerations, generations),
                       std::pair{0, MaxPlottedGenerations}},
                      {"diversity", Decimal(1, diversity), std::pair{0, 1}}};
        break;
    case Page::Census:
        parameters = {
            {"seeds",
             [&seeds](std::string_view value) {
                 auto range = ReadSeedRange(value);
                 if (auto* problem = std::get_if<std::string>(&range)) {
                     return std::move(*problem);
                 }
                 seeds = std::get<SeedRange>(range);
                 return std::string();
             }},
            {"generations", Decimal(MaxCensusGenerations, generations),
             std::pair{0, MaxCensusGenerations}},
            {"workers", Decimal(MaxCensusWorkers, workers), std::pair{0, MaxCensusWorkers}},
            {"targets",
             [&targets](std::string_view value) {
                 auto read = ReadTargets(value);
                 if (auto* problem = std::get_if<std::string>(&read)) {
                     return std::move(*problem);
                 }
                 targets = std::move(std::get<std::vector<double>>(read));
                 return std::string();
             }},
            {"diversity", Decimal(1, diversity), std::pair{0, 1}}};
        break;
    case Page::Generation:
        // The step that made a generation, up to as far as the trace page
        // runs; generation 0 was drawn, not made.
        parameters = {{"seed", Decimal(MaxSeed, seedValue), std::pair{0, MaxSeed}},
                      {"generation", Decimal(1, MaxPlottedGenerations, generation),
                       std::pair{1, MaxPlottedGenerations}}};
        break;
    }
    // Taken by every page. The words " is not one of " are what Classify looks for, with the list
    // after them as an argument.
    parameters.push_back({"lang", [&language](std::string_view value) {
                              for (const std::string_view known : PageLanguages) {
                                  if (value == known) {
                                      language = std::string(value);
                                      return std::string();
                                  }
                              }
                              return QuoteArgument(value) + " is not one of " + LanguagesText();
                          }});
    // The names are kept as long as the parameters are.
    for (const ShapeSetting& setting : ShapeSettings()) {
        std::optional<std::pair<std::uint64_t, std::uint64_t>> limits;
        // Only whole-number settings get limits; a refusal of another kind goes to Classify. How a
        // value fits the population size is tested later by ShapeProblem, once all the values are
        // read.
        if (setting.kind == SettingKind::Integer || setting.kind == SettingKind::UpToPopulation) {
            limits = std::pair{static_cast<std::uint64_t>(setting.min),
                               static_cast<std::uint64_t>(setting.max)};
        }
        parameters.push_back({setting.key,
                              [&setting, &shape](std::string_view value) {
                                  return ReadShapeSetting(setting, value, shape);
                              },
                              limits});
    }
    std::vector<std::string> compareNames;
    if (page == Page::Census) {
        // The table views these strings, so they must not move: without the reserve a growing
        // vector could relocate them and leave the earlier names dangling.
        compareNames.reserve(ShapeSettings().size());
        for (const ShapeSetting& setting : ShapeSettings()) {
            compareNames.push_back(std::string(ComparePrefix) + std::string(setting.key));
            parameters.push_back(
                {compareNames.back(), [&setting, &compare](std::string_view value) {
                     return ReadShapeSetting(setting, value, compare);
                 }});
        }
    }

    for (const Parameter& parameter : parameters) {
        const auto named = [&parameter](const auto& pair) { return pair.first == parameter.name; };
        const auto first = std::find_if(given_.begin(), given_.end(), named);
        if (first == given_.end()) {
            continue;
        }
        const std::string prefix = std::string(parameter.name) + ": ";
        // Refused even when both values are equal, and before the value is read, so that neither
        // silently wins.
        if (std::find_if(first + 1, given_.end(), named) != given_.end()) {
            problemId_ = "given-more-than-once";
            problemArgs_ = {std::string(parameter.name)};
            return prefix + std::string(GivenMoreThanOnce);
        }
        if (std::string problem = parameter.read(first->second); !problem.empty()) {
            // The whole message is compared, because a setting's reader may refuse a value for a
            // reason other than its being no decimal number in range.
            if (parameter.decimal &&
                problem == NotDecimalMessage(first->second, parameter.decimal->first,
                                             parameter.decimal->second)) {
                problemId_ = "not-decimal";
                problemArgs_ = {std::string(parameter.name), QuoteArgument(first->second),
                                std::to_string(parameter.decimal->first),
                                std::to_string(parameter.decimal->second)};
            } else {
                Classify(parameter.name, first->second, problem);
            }
            return prefix + problem;
        }
        if (parameter.name == "seed") {
            seed = seedValue;
        }
    }
    // A name that another page takes counts as unknown here: "workers" is refused on the trace
    // page, and a "compare-" name everywhere but on the census page.
    for (const auto& pair : given_) {
        const auto known = [&pair](const Parameter& parameter) {
            return parameter.name == pair.first;
        };
        if (std::find_if(parameters.begin(), parameters.end(), known) == parameters.end()) {
            problemId_ = "unknown-parameter";
            problemArgs_ = {QuoteArgument(pair.first)};
            return "unknown parameter " + QuoteArgument(pair.first);
        }
    }

    // Settings that do not fit together, told as the tools tell them, by the
    // parameters' names.
    const auto isGiven = [this](std::string_view name) {
        return std::any_of(given_.begin(), given_.end(),
                           [name](const auto& pair) { return pair.first == name; });
    };
    const auto bare = [](const ShapeSetting& setting) { return std::string(setting.key); };
    // The second function says where a value comes from. For one that was not given, it supplies
    // "the default", which ClassifySettings later splits from the number.
    ShapeWording wording{bare, [&](const ShapeSetting& setting) {
                             return isGiven(bare(setting)) ? std::string()
                                                           : std::string("the default");
                         }};
    wording.givenKeepsRules = true;
    if (const std::string problem = ShapeProblem(shape, wording); !problem.empty()) {
        ClassifySettings(problem);
        return problem;
    }
    std::optional<SearchShape> compared;
    const auto compareName = [&bare](const ShapeSetting& setting) {
        return std::string(ComparePrefix) + bare(setting);
    };
    // One such setting is enough to make a comparison. Without any, compared stays empty, which is
    // how a census of one shape is told from a comparison.
    if (std::any_of(ShapeSettings().begin(), ShapeSettings().end(),
                    [&](const ShapeSetting& setting) { return isGiven(compareName(setting)); })) {
        // A setting to compare with that was not given is the first's, as
        // given or by default, except where the settings given to compare
        // with leave no room for it: a setting taken only with a choice
        // that they change, or one given instead of a setting they give, or
        // the other way round, keeps its default.
        const auto comparing = [&](std::string_view key) {
            const ShapeSetting* setting = FindShapeSetting(key);
            return setting != nullptr && isGiven(compareName(*setting));
        };
        // All the values are copied before any is ruled out, because SettingApplies below looks at
        // the complete shape to compare with.
        for (const ShapeSetting& setting : ShapeSettings()) {
            if (!comparing(setting.key)) {
                setting.Set(compare, setting.Get(shape));
            }
        }
        const SearchShape defaults;
        for (const ShapeSetting& setting : ShapeSettings()) {
            if (comparing(setting.key)) {
                continue;
            }
            // Say the first settings give A, taken only with choice B, and the query changes B
            // under "compare-". A was copied above, no longer applies, and goes back to its
            // default instead of causing a problem the user did not type. If B is not changed, A
            // stays as copied.
            const bool ruledOut =
                (comparing(setting.onlyWith) && !SettingApplies(setting, compare)) ||
                comparing(setting.insteadOf) ||
                std::any_of(ShapeSettings().begin(), ShapeSettings().end(),
                            [&](const ShapeSetting& other) {
                                return other.insteadOf == setting.key && comparing(other.key);
                            });
            if (ruledOut) {
                setting.Set(compare, setting.Get(defaults));
            }
        }
        // Three sources are told apart: a value given to compare with has no prefix, one taken
        // over from the first settings reads like "the parents 25", and the rest are "the
        // default".
        ShapeWording compareWording{compareName, [&](const ShapeSetting& setting) {
                                        if (isGiven(compareName(setting))) {
                                            return std::string();
                                        }
                                        return isGiven(bare(setting)) ? "the " + bare(setting)
                                                                      : "the default";
                                    }};
        compareWording.givenKeepsRules = true;
        if (const std::string problem = ShapeProblem(compare, compareWording); !problem.empty()) {
            ClassifySettings(problem);
            return problem;
        }
        compared = compare;
        // A comparison counts the runs at fitness 1 under each setting, so
        // a target of its own has no column to go in.
        if (isGiven("targets")) {
            problemId_ = "targets-with-compare";
            return "targets cannot go with compare-...: a comparison counts fitness 1 only";
        }
        // Tested by value, so diversity=0 may stand beside a comparison, while targets is refused
        // whenever it is given.
        if (diversity != 0) {
            problemId_ = "diversity-with-compare";
            return "diversity cannot go with compare-...: a comparison counts fitness 1 only";
        }
    }

    // Nothing above touches these members, so an accepted query replaces them together. Parameters
    // that the page does not take get their defaults here, not the values of an earlier query.
    seed_ = seed;
    generations_ = generations;
    shape_ = shape;
    compare_ = compared;
    generation_ = generation;
    seeds_ = seeds;
    workers_ = workers;
    targets_ = std::move(targets);
    diversity_ = diversity == 1;
    language_ = std::move(language);
    return {};
}

} // namespace gapeaks
