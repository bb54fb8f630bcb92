/*
 * Builds the picture from the rows gathered and writes it to fd.
 */
#include "CensusPlot.h"

namespace gapeaks {

std::string CensusPlot::Write(int fd, PlotFormat format) &&
{
    return WritePlot(fd, format, picture_.Build());
}

} // namespace gapeaks
