// gapeaks: the window. The command line is read first, with no display
// needed; the whole start-up after it lives in RunWindowProgram, which the
// start-up benchmark and the tests run as well.
#include "ProgramMain.h"
#include "WindowOptions.h"
#include "WindowProgram.h"

int main(int argc, char* argv[])
{
    using namespace gapeaks;
    // The seed line goes to standard error when the window opens; a reader of
    // it that has gone away must not take the window with it, which the
    // common start ignoring SIGPIPE sees to.
    return ProgramMain<WindowOptions>({"gapeaks", WindowUsage, WindowUsageHint}, argc, argv,
                                      [argv](const WindowOptions& options) {
                                          return RunWindowProgram(argv[0], options.seed,
                                                                  options.shape);
                                      });
}
