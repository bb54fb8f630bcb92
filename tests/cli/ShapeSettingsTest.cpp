#include "CommandLine.h"
#include "SearchShape.h"
#include "ShapeOptions.h"
#include "ShapeText.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace gapeaks {
namespace {

// A value of the setting other than its default, as its kind allows.
int OtherValue(const ShapeSetting& setting)
{
    const int fallback = setting.Get(SearchShape{});
    switch (setting.kind) {
    case SettingKind::Choice:
        return (fallback + 1) % static_cast<int>(setting.names.size());
    case SettingKind::Integer:
    case SettingKind::Decimal:
        return fallback == ShapeSetting::Unset || fallback != setting.max ? setting.max
                                                                          : setting.min;
    case SettingKind::UpToPopulation:
        break;
    }
    return fallback != setting.min ? setting.min : setting.min + 1;
}

class EverySetting : public testing::TestWithParam<std::size_t>
{
};

// Each setting given alone on a command line, as a page's address and the
// engine's JSON name it, and back: the same value each way. The tally file
// adds its own way of writing a setting to this case.
TEST_P(EverySetting, GoesThroughEveryReaderAndBack)
{
    const ShapeSetting& setting = ShapeSettings()[GetParam()];
    const int value = OtherValue(setting);
    const std::string text = SettingValueText(setting, value);

    // A setting taken only with a choice is given with it, and named after
    // it.
    SearchShape expected;
    std::vector<std::string> typed;
    std::string note;
    if (const ShapeSetting* with = FindShapeSetting(setting.onlyWith)) {
        with->Set(expected, with->NameValue(setting.onlyWithName));
        typed = {OptionName(*with), std::string(setting.onlyWithName)};
        note = std::string(with->key) + " " + std::string(setting.onlyWithName) + ", ";
    }
    setting.Set(expected, value);
    ASSERT_TRUE(expected.IsValid()) << text;

    // The command line.
    CommandLine line;
    SearchShape read;
    AddShapeOptions(line, read);
    typed.insert(typed.end(), {OptionName(setting), text});
    const std::vector<std::string_view> args(typed.begin(), typed.end());
    ASSERT_EQ(std::get<CommandLine::Request>(line.Parse(args)), CommandLine::Request::Run);
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ShapeProblem(read, ShapeOptionWording(args)), "");

    // The text a page's address and the engine's JSON carry, and the seed
    // line that names the run.
    const auto parsed = ParseSettingValue(setting, text);
    ASSERT_TRUE(std::holds_alternative<int>(parsed));
    EXPECT_EQ(std::get<int>(parsed), value);
    EXPECT_EQ(SeedLine(135, expected), "seed 135, " + note + std::string(setting.key) + " " + text);

    // The packed shape the engine's exports take.
    const std::vector<std::int32_t> packed = PackShape(expected);
    ASSERT_EQ(packed.size(), ShapeSettings().size());
    EXPECT_EQ(packed[GetParam()], value);
    EXPECT_EQ(UnpackShape(packed), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, EverySetting,
                         testing::Range(std::size_t{0}, ShapeSettings().size()),
                         [](const auto& test) {
                             std::string name(ShapeSettings()[test.param].key);
                             std::erase(name, '-');
                             return name;
                         });

// A table of the test's own, on members of the shape that stand in for
// settings of every kind: a choice, a decimal of 3 places given instead of
// another setting, and a setting taken only with one of the choice's values.
constexpr std::array<std::string_view, 3> Kinds = {"plain", "fancy", "odd-one"};
constexpr std::array OwnTable = {
    ShapeSetting::Integer<&SearchShape::populationSize>("population-size", "N", 2, 256, "rows"),
    ShapeSetting::Choice<&SearchShape::parents>("kind", "NAME", Kinds, "the kind of step"),
    ShapeSetting::Decimal<&SearchShape::elites>("rate", "R", 0, 1000, 3, "a rate")
        .InsteadOf("chances"),
    ShapeSetting::Integer<&SearchShape::mutations>("chances", "C", 0, 8, "chances")
        .OnlyWith("kind", "odd-one"),
};

// The shape with the test's settings at those values (kind, rate, chances),
// the others the window's.
SearchShape Own(int kind, int rate, int chances)
{
    SearchShape shape;
    shape.parents = kind;
    shape.elites = rate;
    shape.mutations = chances;
    return shape;
}

const ShapeWording AsTyped{[](const ShapeSetting& setting) { return OptionName(setting); },
                           [](const ShapeSetting&) { return std::string(); }};

TEST(SettingKinds, MakeTheirHelpFromTheirRow)
{
    // SearchShape{} holds parents 25, which is no kind: the help takes the
    // default from it all the same.
    EXPECT_EQ(SettingHelp(OwnTable[0]), "rows, 2 to 256 (default 50)");
    EXPECT_EQ(SettingHelp(ShapeSettings()[1]),
              "parents are drawn from the leading K rank positions, 1 to the population size "
              "(default 25)");
    EXPECT_EQ(SettingHelp(OwnTable[2]),
              "a rate, 0 to 1 with at most 3 decimals, instead of --chances (default 0.001)");
    EXPECT_EQ(SettingHelp(OwnTable[3]), "chances, 0 to 8, only with --kind odd-one (default 2)");
}

struct ValueCase
{
    std::size_t row;
    std::string_view text;
    std::variant<int, std::string> read;
    std::string_view written; // as the programs write the value read
};

class SettingValues : public testing::TestWithParam<ValueCase>
{
};

TEST_P(SettingValues, ReadAndWrittenByTheirKind)
{
    const ValueCase& c = GetParam();
    const ShapeSetting& setting = OwnTable[c.row];
    EXPECT_EQ(ParseSettingValue(setting, c.text), c.read);
    if (const int* value = std::get_if<int>(&c.read)) {
        EXPECT_EQ(SettingValueText(setting, *value), c.written);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SettingValues,
    testing::Values(
        ValueCase{1, "plain", 0, "plain"}, ValueCase{1, "odd-one", 2, "odd-one"},
        ValueCase{1, "Plain", "'Plain' is not one of plain, fancy, odd-one", ""},
        ValueCase{1, "1", "'1' is not one of plain, fancy, odd-one", ""}, ValueCase{2, "0", 0, "0"},
        ValueCase{2, "1", 1000, "1"}, ValueCase{2, "0.125", 125, "0.125"},
        ValueCase{2, "0.5", 500, "0.5"}, ValueCase{2, "0.050", 50, "0.05"},
        ValueCase{2, "1.000", 1000, "1"},
        ValueCase{2, "0.0005", "'0.0005' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, "1.001", "'1.001' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, ".5", "'.5' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, "1.", "'1.' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, "-0", "'-0' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, "0.1e1", "'0.1e1' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{2, "2147483.999",
                  "'2147483.999' is not a number from 0 to 1 with at most 3 decimals", ""},
        ValueCase{0, "2", 2, "2"}));

struct RuleCase
{
    const char* name;
    SearchShape shape;
    std::string problem; // empty for a shape that keeps the rules

    friend void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.name; }
};

class SettingRules : public testing::TestWithParam<RuleCase>
{
};

TEST_P(SettingRules, HoldOnceForEveryReader)
{
    const RuleCase& c = GetParam();
    EXPECT_EQ(ShapeProblem(c.shape, AsTyped, OwnTable), c.problem);
    EXPECT_EQ(c.shape.FitsSettings(OwnTable), c.problem.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingRules,
    testing::Values(RuleCase{"Defaults", Own(0, 1, 2), ""},
                    RuleCase{"ChancesWithTheirChoice", Own(2, 1, 5), ""},
                    RuleCase{"ChancesWithoutTheirChoice", Own(1, 1, 5),
                             "--chances: 5 is taken only with --kind odd-one"},
                    RuleCase{"RateInsteadOfDefaultChances", Own(2, 250, 2), ""},
                    RuleCase{"RateAndChances", Own(2, 250, 5),
                             "--rate: goes instead of --chances; give only one of them"},
                    RuleCase{"NoSuchKind", Own(3, 1, 2), "--kind: 3 is not from plain to odd-one"}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace gapeaks
