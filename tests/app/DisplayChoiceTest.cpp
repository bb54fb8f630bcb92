// Which platform the window is started on, or why none: the decision on its
// own, with displays that open or not as each case says.
#include "DisplayCheck.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using gapeaks::ChooseDisplay;
using gapeaks::DisplayChoice;
using gapeaks::DisplayProbes;
using gapeaks::DisplaySettings;

namespace {

struct Case
{
    const char* name;
    DisplaySettings settings;
    bool xOpens;
    bool waylandOpens;
    std::string platform;
    std::string problem;
    std::vector<std::string> probed; // in order: "x11 NAME", "wayland NAME"

    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

DisplaySettings Settings(std::string qtPlatform, std::string display, std::string waylandDisplay,
                         std::string waylandSocket = "", std::string runtimeDir = "/run/user/1000")
{
    return {std::move(qtPlatform), std::move(display), std::move(waylandDisplay),
            std::move(waylandSocket), std::move(runtimeDir)};
}

const Case Cases[] = {
    {"NothingSet",
     Settings("", "", ""),
     true,
     true,
     "",
     "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); start it from a "
     "graphical session",
     {}},
    {"XOpens", Settings("", ":0", ""), true, false, "xcb", "", {"x11 :0"}},
    // Inside a Wayland session, X (XWayland) lets the window take its place.
    {"XPreferredInWaylandSession",
     Settings("", ":0", "wayland-1"),
     true,
     true,
     "xcb",
     "",
     {"x11 :0"}},
    {"XDoesNotOpen",
     Settings("", ":59", ""),
     false,
     true,
     "",
     "cannot open the X display ':59'",
     {"x11 :59"}},
    {"StaleXInWaylandSession",
     Settings("", ":59", "wayland-1"),
     false,
     true,
     "wayland",
     "",
     {"x11 :59", "wayland wayland-1"}},
    {"NeitherOpens",
     Settings("", "garbage", "wayland-9"),
     false,
     false,
     "",
     "cannot open the X display 'garbage' nor the Wayland display 'wayland-9'",
     {"x11 garbage", "wayland wayland-9"}},
    {"WaylandOnly",
     Settings("", "", "wayland-1"),
     false,
     true,
     "wayland",
     "",
     {"wayland wayland-1"}},
    {"WaylandDoesNotOpen",
     Settings("", "", "/tmp/socket"),
     true,
     false,
     "",
     "cannot open the Wayland display '/tmp/socket'",
     {"wayland /tmp/socket"}},
    {"WaylandWithoutRuntimeDir",
     Settings("", "", "wayland-0", "", ""),
     true,
     false,
     "",
     "cannot open the Wayland display 'wayland-0' (XDG_RUNTIME_DIR is unset)",
     {"wayland wayland-0"}},
    // A handed-down socket is used up by connecting, so it is left for Qt.
    {"WaylandSocketNotProbed", Settings("", "", "", "3"), false, false, "wayland", "", {}},
    // libwayland and Qt would fail on these, Qt with an abort.
    {"WaylandSocketNotOpen",
     Settings("", "", "wayland-1", "99"),
     false,
     true,
     "",
     "cannot open the Wayland connection in WAYLAND_SOCKET '99' (no open socket)",
     {}},
    {"WaylandSocketNotANumber",
     Settings("wayland", "", "", "abc"),
     false,
     true,
     "",
     "cannot open the Wayland connection in WAYLAND_SOCKET 'abc' (no open socket)",
     {}},
    // What the environment holds is shown as the tools show arguments.
    {"DisplayWithTerminalEscapes",
     Settings("", "\x1b]2;owned\a\x1b[31m:97", ""),
     false,
     false,
     "",
     "cannot open the X display '\\x1b]2;owned\\x07\\x1b[31m:97'",
     {"x11 \x1b]2;owned\a\x1b[31m:97"}},
    {"UsersPlatformStands", Settings("offscreen", "", ""), false, false, "", "", {}},
    {"UsersXDoesNotOpen",
     Settings("xcb", "", ""),
     false,
     true,
     "",
     "cannot open the X display (DISPLAY is unset)",
     {"x11 "}},
    {"UsersListFallsBackToX",
     Settings("wayland;xcb", ":0", "wayland-9"),
     true,
     false,
     "",
     "",
     {"wayland wayland-9", "x11 :0"}},
    {"UsersListNoneOpens",
     Settings("wayland-egl;xcb:some=option", ":59", ""),
     false,
     false,
     "",
     "cannot open the Wayland display 'wayland-0' nor the X display ':59'",
     {"wayland wayland-0", "x11 :59"}},
    {"UsersListEndsInOtherPlatform",
     Settings("xcb;offscreen", ":59", ""),
     false,
     false,
     "",
     "",
     {"x11 :59"}},
    // Qt aborts when no platform of the list can start; each says why.
    {"UsersPlatformNotInstalled",
     Settings("garbage", "", ""),
     true,
     true,
     "",
     "cannot open the Qt platform 'garbage' (not installed)",
     {}},
    {"UsersListWithoutDisplayNorInstalledPlatform",
     Settings("xcb;garbage", "", ""),
     false,
     true,
     "",
     "cannot open the X display (DISPLAY is unset) nor the Qt platform 'garbage' (not installed)",
     {"x11 "}},
    {"UsersListGoesPastAPlatformNotInstalled",
     Settings("garbage;xcb", ":0", ""),
     true,
     false,
     "",
     "",
     {"x11 :0"}},
    {"UsersPlatformInAnyCase",
     Settings("XCB", "", ""),
     false,
     true,
     "",
     "cannot open the X display (DISPLAY is unset)",
     {"x11 "}},
    {"UsersListOfNoPlatform",
     Settings(";;", ":0", ""),
     true,
     true,
     "",
     "QT_QPA_PLATFORM ';;' names no platform",
     {}},
    {"UsersListOfAnOptionOnly",
     Settings(":", ":0", ""),
     true,
     true,
     "",
     "QT_QPA_PLATFORM ':' names no platform",
     {}},
    {"UsersFramebufferMissing",
     Settings("linuxfb:fb=/dev/fb3", "", ""),
     true,
     true,
     "",
     "cannot open other linuxfb fb=/dev/fb3",
     {"other linuxfb fb=/dev/fb3"}},
};

class DisplayChoiceTest : public testing::TestWithParam<Case>
{
};

TEST_P(DisplayChoiceTest, ChoosesPlatformOrSaysWhyNone)
{
    const Case& c = GetParam();
    std::vector<std::string> probed;
    // Installed: every platform but "garbage"; a handed-down socket: "3";
    // other platforms: only "offscreen" starts.
    const DisplayProbes probes{
        [&](const std::string& display) {
            probed.push_back("x11 " + display);
            return c.xOpens;
        },
        [&](const std::string& display) {
            probed.push_back("wayland " + display);
            return c.waylandOpens;
        },
        [](const std::string& socket) { return socket == "3"; },
        [](const std::string& platform) { return platform != "garbage"; },
        [&](const std::string& platform, const std::string& options) -> std::string {
            if (platform == "offscreen") {
                return {};
            }
            probed.push_back("other " + platform + " " + options);
            return "other " + platform + " " + options;
        }};
    const DisplayChoice choice = ChooseDisplay(c.settings, probes);
    EXPECT_EQ(choice.platform, c.platform);
    EXPECT_EQ(choice.problem, c.problem);
    EXPECT_EQ(probed, c.probed);
}

INSTANTIATE_TEST_SUITE_P(Environments, DisplayChoiceTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

} // namespace
