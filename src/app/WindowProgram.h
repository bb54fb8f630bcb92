#pragma once

#include <functional>

namespace gapeaks {

class TForm1;

// The program gapeaks from start to end: the display check, Qt's application
// object, the window Form1 and the event loop until the window is closed.
// Returns the exit status: 0 after the window was closed, 1 when no display
// could be opened.
//
// prepared, when given, is called with the window made and not yet shown:
// the start-up benchmark and the tests hook in there, so that they start the
// program exactly as it starts itself.
int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared = {});

} // namespace gapeaks
