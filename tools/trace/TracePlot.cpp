/*
 * Builds the gathered picture and writes it in the given format.
 */
#include "TracePlot.h"

namespace gapeaks {

std::string TracePlot::Write(int fd, PlotFormat format) &&
{
    return WritePlot(fd, format, picture_.Build());
}

} // namespace gapeaks
