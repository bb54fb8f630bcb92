#pragma once

#include <functional>
#include <string>

namespace gapeaks {

// Where the window can open, decided before Qt's application object exists:
// Qt's own answer to a display it cannot open is an abort after a long
// message about plugins, or a wait without end for a server that never
// answers.
//
// A platform the user set in QT_QPA_PLATFORM is used as given, once it is
// known to be able to start: Qt aborts also when none of the platforms it
// names is installed, or when the framebuffer a platform draws on is missing,
// so those are looked for here as well. Otherwise the window runs on X when
// DISPLAY is set, also inside a Wayland session (through XWayland), because
// only there may a program place its own window; natively on Wayland when
// only WAYLAND_DISPLAY is set, or when the X display does not open but the
// Wayland one does. Either only where Qt has the platform's plugin.

// The environment's settings, empty when unset.
struct DisplaySettings
{
    std::string qtPlatform;     // QT_QPA_PLATFORM, possibly a list: "wayland;xcb"
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string waylandSocket;  // WAYLAND_SOCKET: a connection handed down, in place of a display
    std::string runtimeDir;     // XDG_RUNTIME_DIR, where a Wayland display's socket is
};

// What a probe of a display found: it opens, or it does not and `why` says
// why when more is known than that ("no answer within 5 seconds").
struct DisplayProbe
{
    bool opens = false;
    std::string why;
};

// How the displays are tried. The last three may be left empty, and then
// say yes.
struct DisplayProbes
{
    std::function<DisplayProbe(const std::string& display)> x11;
    std::function<DisplayProbe(const std::string& waylandDisplay)> wayland;
    // Whether WAYLAND_SOCKET holds a live connection, found without using it
    // up: Qt takes it over as it is.
    std::function<DisplayProbe(const std::string& waylandSocket)> waylandSocket;
    // Whether a Qt platform plugin of that name, in lower case, is installed.
    std::function<bool(const std::string& platform)> installed;
    // For a platform other than X and Wayland, given with its options
    // ("linuxfb", "fb=/dev/fb1"): why it cannot start, or "" when it may.
    std::function<std::string(const std::string& platform, const std::string& options)> other;
};

struct DisplayChoice
{
    std::string platform; // the Qt platform to run on; empty: the user's QT_QPA_PLATFORM
    std::string problem;  // why no display can be used, one line; empty when one can
    // The connection that Qt is to open without its having been tried here
    // (WAYLAND_SOCKET, which a try would use up), named for a message such as
    // "cannot open <untried> (no answer ...)"; empty when every one was tried.
    std::string untried;
};

DisplayChoice ChooseDisplay(const DisplaySettings& settings, const DisplayProbes& probes);

} // namespace gapeaks
