#pragma once

#include "Census.h"

#include <pybind11/pybind11.h>

namespace gapeaks {

// Runs a census for Python: on a thread of its own, without the interpreter's
// lock, so that the interpreter's other threads go on meanwhile, while the
// calling thread waits in short slices. Between them it asks the interpreter
// for signals (PyErr_CheckSignals), its own handlers, not the tools': on
// Ctrl-C the census is stopped, waited for and dropped whole, and
// KeyboardInterrupt goes up; with `progress`, it moves a tqdm bar of the
// seeds done. An exception of the census comes out as it is.
class CensusWait
{
public:
    CensusWait(const CensusPlan& plan, const RunsSink& runs, bool progress);

    CensusResult Run();

private:
    const CensusPlan& plan_;
    const RunsSink& runs_;
    bool progress_;
};

} // namespace gapeaks
