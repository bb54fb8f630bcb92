#pragma once

#include <functional>
#include <string>

struct wl_display;
struct xcb_connection_t;

namespace gapeaks {

// Where the window can open, decided before Qt's application object exists:
// Qt's own answer to a display it cannot open is an abort after a long
// message about plugins.
//
// A platform the user set in QT_QPA_PLATFORM is used as given, once it is
// known to be able to start: Qt aborts also when none of the platforms it
// names is installed, or when the framebuffer a platform draws on is missing,
// so those are looked for here as well. Otherwise the
// window runs on X when DISPLAY is set, also inside a Wayland session (through
// XWayland), because only there may a program place its own window; natively
// on Wayland when only WAYLAND_DISPLAY is set, or when the X display does not
// open but the Wayland one does.

// The environment's settings, empty when unset.
struct DisplaySettings
{
    std::string qtPlatform;     // QT_QPA_PLATFORM, possibly a list: "wayland;xcb"
    std::string display;        // DISPLAY
    std::string waylandDisplay; // WAYLAND_DISPLAY
    std::string waylandSocket;  // WAYLAND_SOCKET: a connection handed down, in place of a display
    std::string runtimeDir;     // XDG_RUNTIME_DIR, where a Wayland display's socket is
};

// Each tells whether a connection to the named display opens. The last three
// may be left empty, and then say yes.
struct DisplayProbes
{
    std::function<bool(const std::string& display)> x11;
    std::function<bool(const std::string& waylandDisplay)> wayland;
    // Whether WAYLAND_SOCKET names an open socket, found without using it up.
    std::function<bool(const std::string& waylandSocket)> waylandSocket;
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
};

DisplayChoice ChooseDisplay(const DisplaySettings& settings, const DisplayProbes& probes);

// The check for the program: reads the environment, opens the real
// connections and sets QT_QPA_PLATFORM to the choice. Without a usable
// display, writes the problem to stderr as one line headed by the program's
// name.
class DisplayCheck
{
public:
    explicit DisplayCheck(const char* programName);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    bool Usable() const { return usable_; }

    // Closes the connection that opened, which is kept until Qt has its own:
    // an X server that loses its last client resets, and drops a connection
    // that arrives meanwhile.
    void Release();

private:
    bool usable_ = false;
    xcb_connection_t* x11_ = nullptr;
    wl_display* wayland_ = nullptr;
};

} // namespace gapeaks
