#include "DisplayChoice.h"

#include "QuoteArgument.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace gapeaks {

namespace {

// libwayland's name for the display when WAYLAND_DISPLAY is unset.
constexpr const char* DefaultWaylandDisplay = "wayland-0";

std::string WaylandName(const DisplaySettings& settings)
{
    return settings.waylandDisplay.empty() ? DefaultWaylandDisplay : settings.waylandDisplay;
}

std::string WithReason(std::string what, const std::string& why)
{
    return why.empty() ? what : what + " (" + why + ")";
}

std::string XProblem(const DisplaySettings& settings, const std::string& why)
{
    return settings.display.empty()
               ? "the X display (DISPLAY is unset)"
               : WithReason("the X display " + QuoteArgument(settings.display), why);
}

std::string HandedDownConnection(const DisplaySettings& settings)
{
    return "the Wayland connection in WAYLAND_SOCKET " + QuoteArgument(settings.waylandSocket);
}

std::string WaylandProblem(const DisplaySettings& settings, const std::string& why)
{
    if (!settings.waylandSocket.empty()) {
        return WithReason(HandedDownConnection(settings), why);
    }
    const std::string name = WaylandName(settings);
    // A name that is no path is looked for in XDG_RUNTIME_DIR, which su and
    // sudo may have taken away.
    const bool noRuntimeDir = name.front() != '/' && settings.runtimeDir.empty();
    return WithReason("the Wayland display " + QuoteArgument(name),
                      why.empty() && noRuntimeDir ? "XDG_RUNTIME_DIR is unset" : why);
}

// A handed-down connection is used instead of any display.
DisplayProbe TryWayland(const DisplaySettings& settings, const DisplayProbes& probes)
{
    if (!settings.waylandSocket.empty()) {
        return probes.waylandSocket ? probes.waylandSocket(settings.waylandSocket)
                                    : DisplayProbe{true, {}};
    }
    return probes.wayland(WaylandName(settings));
}

// Qt opens a handed-down connection without its having been tried here.
std::string Untried(const DisplaySettings& settings)
{
    return settings.waylandSocket.empty() ? std::string() : HandedDownConnection(settings);
}

bool Installed(const std::string& platform, const DisplayProbes& probes)
{
    return !probes.installed || probes.installed(platform);
}

std::string NotInstalled(const std::string& platform)
{
    return "the Qt platform " + QuoteArgument(platform) + " is not installed";
}

// "cannot open A nor B", each named once however often it came up.
std::string CannotOpen(const std::vector<std::string>& unopened)
{
    std::string problem = "cannot open " + unopened.front();
    for (std::size_t i = 1; i < unopened.size(); ++i) {
        if (unopened[i] != unopened[i - 1]) {
            problem += " nor " + unopened[i];
        }
    }
    return problem;
}

// Qt tries the platforms of a list in turn and takes the first that opens;
// X and Wayland are probed here, any other platform is looked at by
// probes.other.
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
        const std::size_t colon = std::min(entry.find(':'), entry.size());
        // Qt matches the names in any case: "XCB" is xcb.
        std::string name = entry.substr(0, colon);
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        const std::string options = entry.substr(std::min(colon + 1, entry.size()));
        start = end + 1;
        if (name.empty()) {
            continue;
        }
        if (!Installed(name, probes)) {
            unopened.push_back("the Qt platform " + QuoteArgument(name) + " (not installed)");
        } else if (name == "xcb") {
            const DisplayProbe probe = probes.x11(settings.display);
            if (probe.opens) {
                return {};
            }
            unopened.push_back(XProblem(settings, probe.why));
        } else if (name.rfind("wayland", 0) == 0) { // wayland, wayland-egl, ...
            const DisplayProbe probe = TryWayland(settings, probes);
            if (probe.opens) {
                return {{}, {}, Untried(settings)};
            }
            unopened.push_back(WaylandProblem(settings, probe.why));
        } else {
            std::string problem = probes.other ? probes.other(name, options) : std::string();
            if (problem.empty()) {
                return {};
            }
            unopened.push_back(std::move(problem));
        }
    }
    if (unopened.empty()) {
        return {
            {}, "QT_QPA_PLATFORM " + QuoteArgument(settings.qtPlatform) + " names no platform", {}};
    }
    return {{}, CannotOpen(unopened), {}};
}

} // namespace

DisplayChoice ChooseDisplay(const DisplaySettings& settings, const DisplayProbes& probes)
{
    if (!settings.qtPlatform.empty()) {
        return CheckUsersPlatform(settings, probes);
    }
    const bool x = !settings.display.empty();
    const bool wayland = !settings.waylandDisplay.empty() || !settings.waylandSocket.empty();
    if (!x && !wayland) {
        return {{},
                "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); start "
                "it from a graphical session",
                {}};
    }
    std::vector<std::string> unopened;
    if (x) {
        const DisplayProbe probe = Installed("xcb", probes)
                                       ? probes.x11(settings.display)
                                       : DisplayProbe{false, NotInstalled("xcb")};
        if (probe.opens) {
            return {"xcb", {}, {}};
        }
        unopened.push_back(XProblem(settings, probe.why));
    }
    // Also a stale X display in a live Wayland session: the window cannot be
    // placed there, but it opens. Qt's Wayland plugin is a package of its own
    // in Debian, which a desktop with XWayland does without.
    if (wayland) {
        const DisplayProbe probe =
            Installed("wayland", probes)
                ? TryWayland(settings, probes)
                : DisplayProbe{false, NotInstalled("wayland") + "; Debian package qt6-wayland"};
        if (probe.opens) {
            return {"wayland", {}, Untried(settings)};
        }
        unopened.push_back(WaylandProblem(settings, probe.why));
    }
    return {{}, CannotOpen(unopened), {}};
}

} // namespace gapeaks
