#include "Shortest.h"

namespace gapeaks {

char* WriteShortest(char* out, double value)
{
    // Without a format, to_chars gives the shortest round-trip form.
    return std::to_chars(out, out + MaxNumberText, value).ptr;
}

} // namespace gapeaks
