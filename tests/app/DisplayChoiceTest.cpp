// Which platform the window is started on, or why none: the decision on its
// own, with displays that open or not as each case says.
#include "DisplayChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

using gapeaks::ChooseDisplay;
using gapeaks::DisplayChoice;
using gapeaks::DisplayProbe;
using gapeaks::DisplayProbes;
using gapeaks::DisplaySettings;

namespace {

// The empty second field means the probe gives no reason, so a problem built from it ends at the
// quoted name or carries a reason found elsewhere, such as "DISPLAY is unset".
const DisplayProbe Opens{true, {}};
const DisplayProbe Fails{false, {}};
// The text comes back in parentheses after the display's name, as in "cannot open the X display
// ':77' (no answer within 5 seconds)".
const DisplayProbe Silent{false, "no answer within 5 seconds"};

// One environment, the answers its displays give, and the decision expected from both. Rows fill
// the fields by position, so a new field belongs at the end with a default; one put in the middle
// would shift the values of the rows. For the same reason a row that sets the missing plugins must
// first spell out an empty untried.
struct Case
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores, or GoogleTest refuses it.
    const char* name;
    DisplaySettings settings;
    // Given for whatever X display name is asked about; the name itself is checked through the
    // probed list.
    DisplayProbe x;
    DisplayProbe wayland;
    // Empty together with an empty problem means that the user's own platform setting is left to
    // stand, as in UsersPlatformStands. No row expects both a platform and a problem.
    std::string platform;
    std::string problem;
    // Compared whole, so an extra, missing or reordered probe fails the case, and an empty list
    // demands that no display was tried. A platform that is neither X nor Wayland and does not
    // start adds "other NAME OPTIONS".
    std::vector<std::string> probed; // in order: "x11 NAME", "wayland NAME"
    std::string untried = {};
    // The platform plugins that are not installed.
    std::vector<std::string> missing = {"garbage"};

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
    // instead of the raw bytes of the struct.
    friend void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }
};

// An empty string stands for an unset variable. The runtime directory is filled by default, so
// that only the row that empties it gets "(XDG_RUNTIME_DIR is unset)" in its problem.
DisplaySettings Settings(std::string qtPlatform, std::string display, std::string waylandDisplay,
                         std::string waylandSocket = "", std::string runtimeDir = "/run/user/1000")
{
    return {std::move(qtPlatform), std::move(display), std::move(waylandDisplay),
            std::move(waylandSocket), std::move(runtimeDir)};
}

// In UsersListNoneOpens, for example, the list "wayland-egl;xcb:some=option" is taken from left to
// right. With no Wayland name set, "wayland-0" is probed and fails; then xcb, its option cut off,
// leads to ':59', which fails too. The problem names both in that order, joined by "nor".
const Case Cases[] = {
    {"NothingSet",
     Settings("", "", ""),
     Opens,
     Opens,
     "",
     "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset); start it from a "
     "graphical session",
     {}},
    {"XOpens", Settings("", ":0", ""), Opens, Fails, "xcb", "", {"x11 :0"}},
    // Inside a Wayland session, X (XWayland) lets the window take its place.
    {"XPreferredInWaylandSession",
     Settings("", ":0", "wayland-1"),
     Opens,
     Opens,
     "xcb",
     "",
     {"x11 :0"}},
    {"XDoesNotOpen",
     Settings("", ":59", ""),
     Fails,
     Opens,
     "",
     "cannot open the X display ':59'",
     {"x11 :59"}},
    {"StaleXInWaylandSession",
     Settings("", ":59", "wayland-1"),
     Fails,
     Opens,
     "wayland",
     "",
     {"x11 :59", "wayland wayland-1"}},
    {"NeitherOpens",
     Settings("", "garbage", "wayland-9"),
     Fails,
     Fails,
     "",
     "cannot open the X display 'garbage' nor the Wayland display 'wayland-9'",
     {"x11 garbage", "wayland wayland-9"}},
    {"WaylandOnly",
     Settings("", "", "wayland-1"),
     Fails,
     Opens,
     "wayland",
     "",
     {"wayland wayland-1"}},
    {"WaylandDoesNotOpen",
     Settings("", "", "/tmp/socket"),
     Opens,
     Fails,
     "",
     "cannot open the Wayland display '/tmp/socket'",
     {"wayland /tmp/socket"}},
    {"WaylandWithoutRuntimeDir",
     Settings("", "", "wayland-0", "", ""),
     Opens,
     Fails,
     "",
     "cannot open the Wayland display 'wayland-0' (XDG_RUNTIME_DIR is unset)",
     {"wayland wayland-0"}},
    // A handed-down socket is used up by connecting, so it is left for Qt.
    // Qt is left to open it, under a watch: it is named for that.
    {"WaylandSocketNotProbed",
     Settings("", "", "", "3"),
     Fails,
     Fails,
     "wayland",
     "",
     {},
     "the Wayland connection in WAYLAND_SOCKET '3'"},
    {"UsersWaylandOnWaylandSocket",
     Settings("wayland;xcb", ":0", "", "3"),
     Opens,
     Fails,
     "",
     "",
     {},
     "the Wayland connection in WAYLAND_SOCKET '3'"},
    // libwayland and Qt would fail on these, Qt with an abort.
    {"WaylandSocketNotOpen",
     Settings("", "", "wayland-1", "99"),
     Fails,
     Opens,
     "",
     "cannot open the Wayland connection in WAYLAND_SOCKET '99' (no open socket)",
     {}},
    {"WaylandSocketNotANumber",
     Settings("wayland", "", "", "abc"),
     Fails,
     Opens,
     "",
     "cannot open the Wayland connection in WAYLAND_SOCKET 'abc' (no open socket)",
     {}},
    // What the environment holds is shown as the tools show arguments.
    {"DisplayWithTerminalEscapes",
     Settings("", "\x1b]2;owned\a\x1b[31m:97", ""),
     Fails,
     Fails,
     "",
     "cannot open the X display '\\x1b]2;owned\\x07\\x1b[31m:97'",
     {"x11 \x1b]2;owned\a\x1b[31m:97"}},
    {"UsersPlatformStands", Settings("offscreen", "", ""), Fails, Fails, "", "", {}},
    {"UsersXDoesNotOpen",
     Settings("xcb", "", ""),
     Fails,
     Opens,
     "",
     "cannot open the X display (DISPLAY is unset)",
     {"x11 "}},
    {"UsersListFallsBackToX",
     Settings("wayland;xcb", ":0", "wayland-9"),
     Opens,
     Fails,
     "",
     "",
     {"wayland wayland-9", "x11 :0"}},
    {"UsersListNoneOpens",
     Settings("wayland-egl;xcb:some=option", ":59", ""),
     Fails,
     Fails,
     "",
     "cannot open the Wayland display 'wayland-0' nor the X display ':59'",
     {"wayland wayland-0", "x11 :59"}},
    {"UsersListEndsInOtherPlatform",
     Settings("xcb;offscreen", ":59", ""),
     Fails,
     Fails,
     "",
     "",
     {"x11 :59"}},
    // Qt aborts when no platform of the list can start; each says why.
    {"UsersPlatformNotInstalled",
     Settings("garbage", "", ""),
     Opens,
     Opens,
     "",
     "cannot open the Qt platform 'garbage' (not installed)",
     {}},
    {"UsersListWithoutDisplayNorInstalledPlatform",
     Settings("xcb;garbage", "", ""),
     Fails,
     Opens,
     "",
     "cannot open the X display (DISPLAY is unset) nor the Qt platform 'garbage' (not installed)",
     {"x11 "}},
    {"UsersListGoesPastAPlatformNotInstalled",
     Settings("garbage;xcb", ":0", ""),
     Opens,
     Fails,
     "",
     "",
     {"x11 :0"}},
    {"UsersPlatformInAnyCase",
     Settings("XCB", "", ""),
     Fails,
     Opens,
     "",
     "cannot open the X display (DISPLAY is unset)",
     {"x11 "}},
    {"UsersListOfNoPlatform",
     Settings(";;", ":0", ""),
     Opens,
     Opens,
     "",
     "QT_QPA_PLATFORM ';;' names no platform",
     {}},
    {"UsersListOfAnOptionOnly",
     Settings(":", ":0", ""),
     Opens,
     Opens,
     "",
     "QT_QPA_PLATFORM ':' names no platform",
     {}},
    // A server that says more than no: the reason goes with its name.
    {"XScreenOrAnswerMissing",
     Settings("", ":0.5", "wayland-1"),
     DisplayProbe{false, "it has no screen 5"},
     Silent,
     "",
     "cannot open the X display ':0.5' (it has no screen 5) nor the Wayland display 'wayland-1' "
     "(no answer within 5 seconds)",
     {"x11 :0.5", "wayland wayland-1"}},
    {"UsersXSilent",
     Settings("xcb", ":77", ""),
     Silent,
     Opens,
     "",
     "cannot open the X display ':77' (no answer within 5 seconds)",
     {"x11 :77"}},
    // Debian ships Qt's Wayland plugin apart; a desktop with XWayland does
    // without it, but a Wayland-only session needs it.
    {"WaylandPluginMissing",
     Settings("", "", "wayland-1"),
     Fails,
     Opens,
     "",
     "cannot open the Wayland display 'wayland-1' (the Qt platform 'wayland' is not installed; "
     "Debian package qt6-wayland)",
     {},
     "",
     {"wayland", "wayland-egl"}},
    {"WaylandPluginMissingXOpens",
     Settings("", ":0", "wayland-1"),
     Opens,
     Opens,
     "xcb",
     "",
     {"x11 :0"},
     "",
     {"wayland", "wayland-egl"}},
    {"XPluginMissing",
     Settings("", ":0", ""),
     Opens,
     Opens,
     "",
     "cannot open the X display ':0' (the Qt platform 'xcb' is not installed)",
     {},
     "",
     {"xcb"}},
    {"UsersFramebufferMissing",
     Settings("linuxfb:fb=/dev/fb3", "", ""),
     Opens,
     Opens,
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
    // Declared ahead of the probes because they hold it by reference and fill it while
    // ChooseDisplay runs.
    std::vector<std::string> probed;
    // Installed: every platform but the missing ones; a handed-down socket: "3";
    // other platforms: only "offscreen" starts.
    const DisplayProbes probes{
        [&](const std::string& display) {
            // Noted before the answer is given, so a display that fails is listed as well as one
            // that opens.
            probed.push_back("x11 " + display);
            return c.x;
        },
        [&](const std::string& display) {
            probed.push_back("wayland " + display);
            return c.wayland;
        },
        [](const std::string& socket) {
            // This check leaves no trace in the probed list, which is why the socket rows expect
            // an empty one. Socket "99" gets the reason "no open socket", which the expected
            // problem repeats in parentheses.
            return socket == "3" ? Opens : DisplayProbe{false, "no open socket"};
        },
        [&](const std::string& platform) {
            // True means installed: with only "garbage" missing, a search for "xcb" reaches the
            // end of the list. The comparison is case-sensitive.
            return std::find(c.missing.begin(), c.missing.end(), platform) == c.missing.end();
        },
        [&](const std::string& platform, const std::string& options) -> std::string {
            // An empty result means that the platform starts. It is not recorded, so
            // "xcb;offscreen" lists only the X probe.
            if (platform == "offscreen") {
                return {};
            }
            probed.push_back("other " + platform + " " + options);
            // The returned text is the reason itself, and the problem puts "cannot open " before
            // it. "linuxfb:fb=/dev/fb3" arrives split at the colon, which gives "cannot open other
            // linuxfb fb=/dev/fb3".
            return "other " + platform + " " + options;
        }};
    const DisplayChoice choice = ChooseDisplay(c.settings, probes);
    // EXPECT rather than ASSERT lets the remaining comparisons run after a mismatch, so one run
    // shows everything that differs.
    EXPECT_EQ(choice.platform, c.platform);
    EXPECT_EQ(choice.problem, c.problem);
    EXPECT_EQ(probed, c.probed);
    EXPECT_EQ(choice.untried, c.untried);
}

// Each row becomes a test of its own, such as
// Environments/DisplayChoiceTest.ChoosesPlatformOrSaysWhyNone/XOpens, which can be picked with a
// filter. Without the naming function the rows would be numbered, and inserting one would rename
// those after it.
INSTANTIATE_TEST_SUITE_P(Environments, DisplayChoiceTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Case>& param) {
                             return param.param.name;
                         });

} // namespace
