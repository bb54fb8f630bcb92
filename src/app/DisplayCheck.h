#pragma once

#include <chrono>
#include <string>

struct wl_display;
struct xcb_connection_t;

namespace gapeaks {

// The check made before Qt starts (ChooseDisplay, on the real displays):
// that the process has the file descriptors Qt needs, then that a display
// opens and its server answers. Sets QT_QPA_PLATFORM to the choice. Without
// a usable display, writes the problem to stderr as one line headed by the
// program's name.
class DisplayCheck
{
public:
    // How long a display server has to answer before it is given up: libxcb
    // and Qt wait for it without end.
    static constexpr std::chrono::seconds Patience{5};

    // File descriptors that Qt may hold at once as it starts the window. It
    // took 10 on Xvfb; the rest is room for what a desktop adds (the session
    // bus, an input method, the accessibility bus) and for the wakeup pipes
    // of the threads it starts later.
    static constexpr int QtDescriptors = 32;

    explicit DisplayCheck(const char* programName);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    bool Usable() const { return usable_; }

    // The connection that Qt opens without its having been tried here
    // (DisplayChoice::untried), or "".
    const std::string& Untried() const { return untried_; }

    // Closes the connection that opened, which is kept until Qt has its own:
    // an X server that loses its last client resets, and drops a connection
    // that arrives meanwhile.
    void Release();

private:
    bool usable_ = false;
    std::string untried_;
    xcb_connection_t* x11_ = nullptr;
    wl_display* wayland_ = nullptr;
};

} // namespace gapeaks
