/*
 * Turns Python arguments back into the text a user would type and gives that text to the parsers
 * behind the command line, so ranges and messages have a single source. Each reader first checks
 * the Python type, raising TypeError, then builds the text and raises ValueError with the
 * argument's name before the parser's complaint. Settings of the search go one by one into a
 * shared shape, which is checked as a whole once the last is in.
 */
#include "PythonArguments.h"

#include "CensusCsv.h"
#include "CensusTargets.h"
#include "Decimal.h"
#include "QuoteArgument.h"
#include "ShapeText.h"

#include <algorithm>
#include <variant>
#include <vector>

namespace py = pybind11;

namespace gapeaks {

namespace {

// A value as the user would have typed it on a command line: an int's
// digits, a float's shortest form, a string as it is, None as "none".
std::string TypedText(std::string_view name, const py::handle& value)
{
    if (value.is_none()) {
        return "none";
    }
    if (py::isinstance<py::str>(value)) {
        return value.cast<std::string>();
    }
    // Python's bool is a subclass of int, so without this test True would pass as a number and be
    // written as "True".
    if (!py::isinstance<py::bool_>(value) &&
        (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value))) {
        return py::repr(value).cast<std::string>();
    }
    throw py::type_error(std::string(name) + ": expects a number or a name, not " +
                         py::str(value.get_type().attr("__name__")).cast<std::string>());
}

} // namespace

// The number goes through its digits rather than a C++ cast, so an int of arbitrary size, such as
// 2**70 or -1, ends in the range message and not in an overflow error.
std::uint64_t ReadWhole(std::string_view name, const py::handle& value, std::uint64_t min,
                        std::uint64_t max)
{
    if (py::isinstance<py::bool_>(value) || !py::isinstance<py::int_>(value)) {
        throw py::type_error(std::string(name) + ": expects an int, not " +
                             py::str(value.get_type().attr("__name__")).cast<std::string>());
    }
    const std::string text = py::repr(value).cast<std::string>();
    const auto number = ParseDecimal(text, min, max);
    if (!number) {
        throw py::value_error(std::string(name) + ": " + NotDecimalMessage(text, min, max));
    }
    return *number;
}

SeedRange ReadSeeds(const py::handle& value)
{
    if (!py::isinstance<py::tuple>(value) && !py::isinstance<py::list>(value)) {
        throw py::type_error("seeds: expects a pair (first, last), not " +
                             py::str(value.get_type().attr("__name__")).cast<std::string>());
    }
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(value);
    if (pair.size() != 2) {
        throw py::value_error("seeds: expects a pair (first, last), not " +
                              std::to_string(pair.size()) + " values");
    }
    std::string text;
    for (std::size_t i = 0; i < 2; ++i) {
        if (py::isinstance<py::bool_>(pair[i]) || !py::isinstance<py::int_>(pair[i])) {
            throw py::type_error("seeds: expects two ints");
        }
        // Joins the pair as FIRST:LAST, so (5, 9) becomes "5:9". With two ints ensured above, the
        // colon added here is the only one.
        text += (i == 0 ? "" : ":") + py::repr(pair[i]).cast<std::string>();
    }
    auto read = ReadSeedRange(text);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        throw py::value_error("seeds: " + *problem);
    }
    return std::get<SeedRange>(read);
}

std::vector<double> ReadTargetList(const py::handle& value)
{
    std::string list;
    if (py::isinstance<py::str>(value)) {
        list = value.cast<std::string>();
    } else if (py::isinstance<py::tuple>(value) || py::isinstance<py::list>(value)) {
        const py::sequence targets = py::reinterpret_borrow<py::sequence>(value);
        // An empty sequence means no fixed targets. It returns here, so the parser is not handed
        // an empty list.
        if (targets.size() == 0) {
            return {};
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const py::handle target = targets[i];
            // TypedText would write None as "none", which suits a setting but is no target, so it
            // is refused before that.
            if (target.is_none()) {
                throw py::type_error("targets: expects numbers or strs, not NoneType");
            }
            const std::string text = TypedText("targets", target);
            // One target of a sequence is not a list of its own.
            if (text.find(',') != std::string::npos) {
                throw py::value_error("targets: " + QuoteArgument(text) +
                                      " is one target, not a list");
            }
            list += (i == 0 ? "" : ",") + text;
        }
    } else {
        throw py::type_error("targets: expects a sequence of targets or a str, not " +
                             py::str(value.get_type().attr("__name__")).cast<std::string>());
    }
    auto read = ReadTargets(list);
    if (const auto* problem = std::get_if<std::string>(&read)) {
        throw py::value_error("targets: " + *problem);
    }
    return std::get<std::vector<double>>(std::move(read));
}

// The lookup of a keyword and the wording of problems both go through here, so a message names a
// setting just as the caller has to write it.
std::string SettingKeyword(const ShapeSetting& setting)
{
    return SettingColumn(setting.key);
}

SearchShape ReadShape(std::string_view function, const py::kwargs& settings)
{
    SearchShape shape;
    std::vector<const ShapeSetting*> given;
    for (const auto& [key, value] : settings) {
        const std::string name = py::str(key).cast<std::string>();
        const auto table = ShapeSettings();
        const auto setting =
            std::find_if(table.begin(), table.end(),
                         [&name](const ShapeSetting& row) { return SettingKeyword(row) == name; });
        if (setting == table.end()) {
            throw py::type_error(std::string(function) + "() got an unexpected keyword argument '" +
                                 name + "'");
        }
        // The value is written into shape as it is read, and settings not given keep what
        // SearchShape starts with.
        if (const std::string problem = ReadShapeSetting(*setting, TypedText(name, value), shape);
            !problem.empty()) {
            throw py::value_error(name + ": " + problem);
        }
        given.push_back(&*setting);
    }
    // The second function marks a setting the caller left out as "the default" and returns an
    // empty text for one that was given. It compares addresses, not keys, so it counts on
    // ShapeProblem passing the very rows that ShapeSettings() returned above.
    const ShapeWording wording{[](const ShapeSetting& setting) { return SettingKeyword(setting); },
                               [&given](const ShapeSetting& setting) {
                                   return std::find(given.begin(), given.end(), &setting) !=
                                                  given.end()
                                              ? std::string()
                                              : std::string("the default");
                               }};
    // Checked after the loop because settings can depend on each other: a check per keyword would
    // make the outcome hang on the order in which they were written.
    if (const std::string problem = ShapeProblem(shape, wording); !problem.empty()) {
        throw py::value_error(problem);
    }
    return shape;
}

} // namespace gapeaks
