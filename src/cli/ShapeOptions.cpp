/*
 * Offers each search setting as a command-line option and words the problems found among them.
 * AddShapeOptions registers the options, whose readers hand each typed value to ReadShapeSetting
 * with the caller's shape. Once Parse has accepted the arguments, ShapeOptionWording tells
 * settings that were typed from those left at their default; both take the names from OptionName,
 * so they agree.
 */
#include "ShapeOptions.h"

#include "CommandLine.h"
#include "ShapeText.h"

#include <string>
#include <vector>

namespace gapeaks {

namespace {

// The help's lines are at most this long.
constexpr std::size_t HelpWidth = 58;

// A line of help broken between words into lines of at most HelpWidth.
std::string Wrapped(std::string_view text)
{
    std::string out;
    std::size_t lineStart = 0;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        const std::string_view word = text.substr(0, space);
        // The 1 is the joining space: after 52 characters a 5-letter word still fits (58), a
        // 6-letter one starts a new line. A word longer than the limit is never split.
        if (out.size() > lineStart && out.size() - lineStart + 1 + word.size() > HelpWidth) {
            out += '\n';
            lineStart = out.size();
        } else if (out.size() > lineStart) {
            out += ' ';
        }
        out += word;
        text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    }
    return out;
}

// Each setting's option and help, kept for as long as the lines read them.
struct OptionText
{
    std::string option;
    std::string help;
};

// Built once, on the first call, in the order of ShapeSettings, so an index means the same setting
// in both.
const std::vector<OptionText>& OptionTexts()
{
    static const std::vector<OptionText> texts = [] {
        std::vector<OptionText> made;
        for (const ShapeSetting& setting : ShapeSettings()) {
            made.push_back({OptionName(setting), Wrapped(SettingHelp(setting))});
        }
        return made;
    }();
    return texts;
}

} // namespace

void AddShapeOptions(CommandLine& line, SearchShape& shape)
{
    for (std::size_t i = 0; i < ShapeSettings().size(); ++i) {
        const ShapeSetting& setting = ShapeSettings()[i];
        const OptionText& text = OptionTexts()[i];
        line.AddValue(text.option,
                      [&setting, &shape](std::string_view value) {
                          return ReadShapeSetting(setting, value, shape);
                      },
                      {setting.value, text.help});
    }
}

ShapeWording ShapeOptionWording(std::span<const std::string_view> args)
{
    ShapeWording wording{[](const ShapeSetting& setting) { return OptionName(setting); },
                         [args](const ShapeSetting& setting) {
                             return CommandLine::Given(args, OptionName(setting))
                                        ? std::string()
                                        : std::string("the default");
                         }};
    wording.givenKeepsRules = true;
    return wording;
}

} // namespace gapeaks
