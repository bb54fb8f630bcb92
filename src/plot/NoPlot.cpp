// The pictures of a build without Qt: every one refused, with the reason.
#include "Plot.h"

namespace gapeaks {

PlotFormat PlotFormatFor(std::string_view fileName)
{
    return fileName.ends_with(".svg") ? PlotFormat::Svg : PlotFormat::Png;
}

std::string WritePlot(int, PlotFormat, const std::vector<PlotPanel>&)
{
    return "this build has no pictures";
}

} // namespace gapeaks
