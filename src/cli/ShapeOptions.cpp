#include "ShapeOptions.h"

#include "CommandLine.h"
#include "ShapeText.h"

#include <string>

namespace gapeaks {

void AddShapeOptions(CommandLine& line, SearchShape& shape)
{
    for (const ShapeSetting& setting : ShapeSettings()) {
        line.AddValue(std::string(setting.option),
                      [&setting, &shape](std::string_view value) {
                          return ReadShapeSetting(setting, value, shape);
                      },
                      {setting.value, setting.help});
    }
}

ShapeWording ShapeOptionWording(std::span<const std::string_view> args)
{
    return {[](const ShapeSetting& setting) { return std::string(setting.option); },
            [args](const ShapeSetting& setting) {
                return CommandLine::Given(args, setting.option) ? std::string()
                                                                : std::string("the default");
            }};
}

} // namespace gapeaks
