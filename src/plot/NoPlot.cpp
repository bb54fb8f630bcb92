// The pictures of a build without Qt: every one refused, with the reason.
#include "Plot.h"

namespace gapeaks {

std::string WritePlot(int, PlotFormat, const Picture&)
{
    return "this build has no pictures";
}

std::string WritePlot(int, PlotFormat, const GenealogyPicture&)
{
    return "this build has no pictures";
}

std::string WritePlot(int, PlotFormat, const std::vector<PlotPanel>&)
{
    return "this build has no pictures";
}

} // namespace gapeaks
