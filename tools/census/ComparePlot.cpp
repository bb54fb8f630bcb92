/*
 * Builds the comparison's picture from its rows and writes it to fd.
 */
#include "ComparePlot.h"

namespace gapeaks {

std::string ComparePlot::Write(int fd, PlotFormat format) &&
{
    return WritePlot(fd, format, picture_.Build());
}

} // namespace gapeaks
