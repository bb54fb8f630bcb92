#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "SearchShape.h"

namespace gapeaks {

class TForm1;

// The program gapeaks from start to end, once its command line has been read:
// the display check, Qt's application object, the window Form1 and the event
// loop until the window is closed. Returns the exit status: 0 after the
// window was closed, 1 when no display could be opened. Where Qt itself
// fails to start after the check (a fatal message of its own, or a handed-
// down connection that never answers), the process ends there, with one line
// on stderr and status 1.
//
// The run starts from `seed`, or from the clock when the window opens; either
// way the seed goes to standard error as "seed N" at that moment.
//
// prepared, when given, is called with the window made and not yet shown:
// the start-up benchmark and the tests hook in there, so that they start the
// program exactly as it starts itself.
int RunWindowProgram(char* programPath, std::optional<std::uint32_t> seed,
                     const std::function<void(TForm1&)>& prepared = {});

// The same for a variant of the search, which the seed line names.
int RunWindowProgram(char* programPath, std::optional<std::uint32_t> seed, const SearchShape& shape,
                     const std::function<void(TForm1&)>& prepared = {});

// The same, seeded from the clock.
int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared = {});

} // namespace gapeaks
