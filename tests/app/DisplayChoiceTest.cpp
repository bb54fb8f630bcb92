// Which platform the window is started on, or why none: the decision on its
// own, with displays that open or not as each case says.
#include "DisplayCheck.h"

#include <gtest/gtest.h>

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
};

DisplaySettings Settings(std::string qtPlatform, std::string display, std::string waylandDisplay,
                         bool waylandSocket = false, std::string runtimeDir = "/run/user/1000")
{
    return {std::move(qtPlatform), std::move(display), std::move(waylandDisplay), waylandSocket,
            std::move(runtimeDir)};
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
     "cannot open the X display \":59\"",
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
     "cannot open the X display \"garbage\" nor the Wayland display \"wayland-9\"",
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
     "cannot open the Wayland display \"/tmp/socket\"",
     {"wayland /tmp/socket"}},
    {"WaylandWithoutRuntimeDir",
     Settings("", "", "wayland-0", false, ""),
     true,
     false,
     "",
     "cannot open the Wayland display \"wayland-0\" (XDG_RUNTIME_DIR is unset)",
     {"wayland wayland-0"}},
    // A handed-down socket is used up by connecting, so it is left for Qt.
    {"WaylandSocketNotProbed", Settings("", "", "", true), false, false, "wayland", "", {}},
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
     "cannot open the Wayland display \"wayland-0\" nor the X display \":59\"",
     {"wayland wayland-0", "x11 :59"}},
    {"UsersListEndsInOtherPlatform",
     Settings("xcb;offscreen", ":59", ""),
     false,
     false,
     "",
     "",
     {"x11 :59"}},
};

class DisplayChoiceTest : public testing::TestWithParam<Case>
{
};

TEST_P(DisplayChoiceTest, ChoosesPlatformOrSaysWhyNone)
{
    const Case& c = GetParam();
    std::vector<std::string> probed;
    const DisplayProbes probes{[&](const std::string& display) {
                                   probed.push_back("x11 " + display);
                                   return c.xOpens;
                               },
                               [&](const std::string& display) {
                                   probed.push_back("wayland " + display);
                                   return c.waylandOpens;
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
