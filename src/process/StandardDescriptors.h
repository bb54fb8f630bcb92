#pragma once

namespace gapeaks {

// Descriptors 0, 1 and 2 that the tool was started without are held by
// /dev/null opened for reading only, before anything else opens a file: a
// file opened later would otherwise take the number and receive what is
// meant for standard output, and a write to a closed standard output fails,
// as it should, with EBADF, which the tool reports as such.
class StandardDescriptors
{
public:
    static void Hold();
};

} // namespace gapeaks
