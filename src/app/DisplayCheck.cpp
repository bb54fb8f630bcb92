#include "DisplayCheck.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace gapeaks {

namespace {

// libwayland's name for the display when WAYLAND_DISPLAY is unset.
constexpr const char* DefaultWaylandDisplay = "wayland-0";

std::string WaylandName(const DisplaySettings& settings)
{
    return settings.waylandDisplay.empty() ? DefaultWaylandDisplay : settings.waylandDisplay;
}

std::string XProblem(const DisplaySettings& settings)
{
    return settings.display.empty() ? "the X display (DISPLAY is unset)"
                                    : "the X display \"" + settings.display + "\"";
}

std::string WaylandProblem(const DisplaySettings& settings)
{
    const std::string name = WaylandName(settings);
    // A name that is no path is looked for in XDG_RUNTIME_DIR, which su and
    // sudo may have taken away.
    const bool noRuntimeDir = name.front() != '/' && settings.runtimeDir.empty();
    return "the Wayland display \"" + name + "\"" +
           (noRuntimeDir ? " (XDG_RUNTIME_DIR is unset)" : "");
}

bool XOpens(const DisplaySettings& settings, const DisplayProbes& probes)
{
    return probes.x11(settings.display);
}

bool WaylandOpens(const DisplaySettings& settings, const DisplayProbes& probes)
{
    // Probing a handed-down socket would use it up before Qt gets it.
    return settings.waylandSocket || probes.wayland(WaylandName(settings));
}

// Qt tries the platforms of a list in turn and takes the first that opens;
// only X and Wayland are probed here, any other platform is left to Qt.
DisplayChoice CheckUsersPlatform(const DisplaySettings& settings, const DisplayProbes& probes)
{
    std::vector<std::string> unopened;
    std::size_t start = 0;
    while (start <= settings.qtPlatform.size()) {
        std::size_t end = settings.qtPlatform.find(';', start);
        if (end == std::string::npos) {
            end = settings.qtPlatform.size();
        }
        // A platform may carry options after a colon: "xcb:option=value".
        const std::string entry = settings.qtPlatform.substr(start, end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        if (name == "xcb") {
            if (XOpens(settings, probes)) {
                return {};
            }
            unopened.push_back(XProblem(settings));
        } else if (name.rfind("wayland", 0) == 0) { // wayland, wayland-egl, ...
            if (WaylandOpens(settings, probes)) {
                return {};
            }
            unopened.push_back(WaylandProblem(settings));
        } else {
            return {};
        }
    }
    if (unopened.empty()) {
        return {};
    }
    std::string problem = "cannot open " + unopened.front();
    for (std::size_t i = 1; i < unopened.size(); ++i) {
        if (unopened[i] != unopened[i - 1]) {
            problem += " nor " + unopened[i];
        }
    }
    return {{}, problem};
}

const char* Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// libwayland writes its own complaints to stderr ("XDG_RUNTIME_DIR is invalid
// or not set"); while probing, the one line of ours says it all.
bool waylandProbing = false;

void WaylandLog(const char* format, va_list arguments)
{
    if (!waylandProbing) {
        std::vfprintf(stderr, format, arguments);
    }
}

} // namespace

DisplayChoice ChooseDisplay(const DisplaySettings& settings, const DisplayProbes& probes)
{
    if (!settings.qtPlatform.empty()) {
        return CheckUsersPlatform(settings, probes);
    }
    const bool wayland = !settings.waylandDisplay.empty() || settings.waylandSocket;
    if (!settings.display.empty()) {
        if (XOpens(settings, probes)) {
            return {"xcb", {}};
        }
        if (!wayland) {
            return {{}, "cannot open " + XProblem(settings)};
        }
        // A stale X display in a live Wayland session: the window cannot be
        // placed there, but it opens.
        if (WaylandOpens(settings, probes)) {
            return {"wayland", {}};
        }
        return {{}, "cannot open " + XProblem(settings) + " nor " + WaylandProblem(settings)};
    }
    if (wayland) {
        if (WaylandOpens(settings, probes)) {
            return {"wayland", {}};
        }
        return {{}, "cannot open " + WaylandProblem(settings)};
    }
    return {{},
            "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); start it "
            "from a graphical session"};
}

DisplayCheck::DisplayCheck(const char* programName)
{
    DisplaySettings settings;
    settings.qtPlatform = Setting("QT_QPA_PLATFORM");
    settings.display = Setting("DISPLAY");
    settings.waylandDisplay = Setting("WAYLAND_DISPLAY");
    settings.waylandSocket = *Setting("WAYLAND_SOCKET") != '\0';
    settings.runtimeDir = Setting("XDG_RUNTIME_DIR");

    const auto x11 = [this](const std::string& display) {
        xcb_connection_t* connection =
            xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            xcb_disconnect(connection);
            return false;
        }
        Release();
        x11_ = connection;
        return true;
    };
    const auto wayland = [this](const std::string& display) {
        wl_log_set_handler_client(WaylandLog);
        waylandProbing = true;
        wl_display* connection = wl_display_connect(display.c_str());
        waylandProbing = false;
        if (connection == nullptr) {
            return false;
        }
        Release();
        wayland_ = connection;
        return true;
    };

    const DisplayChoice choice = ChooseDisplay(settings, DisplayProbes{x11, wayland});
    if (!choice.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName, choice.problem.c_str());
        return;
    }
    if (!choice.platform.empty()) {
        setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    }
    usable_ = true;
}

DisplayCheck::~DisplayCheck()
{
    Release();
}

void DisplayCheck::Release()
{
    if (x11_ != nullptr) {
        xcb_disconnect(x11_);
        x11_ = nullptr;
    }
    if (wayland_ != nullptr) {
        wl_display_disconnect(wayland_);
        wayland_ = nullptr;
    }
}

} // namespace gapeaks
