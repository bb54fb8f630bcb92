#pragma once

// What a picture's file name says, with no Qt: the command-line options check
// a name long before anything is drawn.

#include "QuoteArgument.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace gapeaks {

enum class PlotFormat { Png, Svg };

// Whether the name ends in `ending`, given in lower case, in any case.
inline bool EndsInAnyCase(std::string_view name, std::string_view ending)
{
    if (name.size() < ending.size()) {
        return false;
    }
    const std::string_view tail = name.substr(name.size() - ending.size());
    return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

// Whether a file name ends in ".png" or ".svg", in any case: the only
// pictures there are.
inline bool IsPlotFileName(std::string_view fileName)
{
    return EndsInAnyCase(fileName, ".png") || EndsInAnyCase(fileName, ".svg");
}

// Why a picture cannot be drawn into the file of that name, or "" when it
// can: a build without pictures, or a name that asks for neither format.
inline std::string PlotFileProblem(std::string_view fileName)
{
    if (!GAPEAKS_PLOTS) {
        return "this build has no pictures";
    }
    if (!IsPlotFileName(fileName)) {
        return QuoteArgument(fileName) + " does not end in .png or .svg";
    }
    return {};
}

// Svg when the file name ends in ".svg" (any case), Png otherwise.
inline PlotFormat PlotFormatFor(std::string_view fileName)
{
    return EndsInAnyCase(fileName, ".svg") ? PlotFormat::Svg : PlotFormat::Png;
}

} // namespace gapeaks
