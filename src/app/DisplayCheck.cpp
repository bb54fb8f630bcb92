#include "DisplayCheck.h"

#include "QuoteArgument.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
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
                                    : "the X display " + QuoteArgument(settings.display);
}

std::string WaylandProblem(const DisplaySettings& settings)
{
    if (!settings.waylandSocket.empty()) {
        return "the Wayland connection in WAYLAND_SOCKET " + QuoteArgument(settings.waylandSocket) +
               " (no open socket)";
    }
    const std::string name = WaylandName(settings);
    // A name that is no path is looked for in XDG_RUNTIME_DIR, which su and
    // sudo may have taken away.
    const bool noRuntimeDir = name.front() != '/' && settings.runtimeDir.empty();
    return "the Wayland display " + QuoteArgument(name) +
           (noRuntimeDir ? " (XDG_RUNTIME_DIR is unset)" : "");
}

bool XOpens(const DisplaySettings& settings, const DisplayProbes& probes)
{
    return probes.x11(settings.display);
}

bool WaylandOpens(const DisplaySettings& settings, const DisplayProbes& probes)
{
    // A handed-down socket is used instead of any display; connecting to it
    // would use it up before Qt gets it, so it is only looked at.
    if (!settings.waylandSocket.empty()) {
        return !probes.waylandSocket || probes.waylandSocket(settings.waylandSocket);
    }
    return probes.wayland(WaylandName(settings));
}

bool Installed(const std::string& platform, const DisplayProbes& probes)
{
    return !probes.installed || probes.installed(platform);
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
            std::string problem = probes.other ? probes.other(name, options) : std::string();
            if (problem.empty()) {
                return {};
            }
            unopened.push_back(std::move(problem));
        }
    }
    if (unopened.empty()) {
        return {{}, "QT_QPA_PLATFORM " + QuoteArgument(settings.qtPlatform) + " names no platform"};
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

// Where Qt looks for platform plugins: QT_QPA_PLATFORM_PLUGIN_PATH, the
// "platforms" folders of QT_PLUGIN_PATH, of Qt's own plugin folder and of the
// program's folder.
QStringList PlatformFolders()
{
    QStringList folders;
    if (const char* path = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"); path && *path) {
        folders << QString::fromLocal8Bit(path);
    }
    if (const char* paths = std::getenv("QT_PLUGIN_PATH"); paths && *paths) {
        for (const QString& path : QString::fromLocal8Bit(paths).split(QLatin1Char(':'))) {
            if (!path.isEmpty()) {
                folders << path + QStringLiteral("/platforms");
            }
        }
    }
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    char program[4096];
    const ssize_t size = ::readlink("/proc/self/exe", program, sizeof program - 1);
    if (size > 0) {
        const QString path = QString::fromLocal8Bit(program, static_cast<int>(size));
        folders << path.left(path.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/platforms");
    }
    return folders;
}

// The names the installed platform plugins answer to, in lower case, read
// from their metadata without loading them, as Qt itself matches them.
const std::set<std::string>& PlatformNames()
{
    static const std::set<std::string> names = [] {
        std::set<std::string> found;
        for (const QString& folder : PlatformFolders()) {
            const QDir dir(folder);
            for (const QString& file : dir.entryList(QDir::Files)) {
                const QPluginLoader plugin(dir.filePath(file));
                const QJsonObject metaData = plugin.metaData();
                if (!metaData.value(QStringLiteral("IID"))
                         .toString()
                         .startsWith(QStringLiteral("org.qt-project.Qt.QPA."))) {
                    continue;
                }
                const QJsonArray keys = metaData.value(QStringLiteral("MetaData"))
                                            .toObject()
                                            .value(QStringLiteral("Keys"))
                                            .toArray();
                for (const auto& key : keys) {
                    found.insert(key.toString().toLower().toStdString());
                }
            }
        }
        return found;
    }();
    return names;
}

bool PlatformInstalled(const std::string& platform)
{
    return PlatformNames().count(platform) != 0;
}

// libwayland takes WAYLAND_SOCKET as a descriptor number in decimal; it must
// be an open socket for a connection to work.
bool HandedDownSocketOpen(const std::string& value)
{
    int fd = -1;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, fd);
    struct stat status
    {
    };
    return error == std::errc() && stop == end && fd >= 0 && ::fstat(fd, &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

// The first device of `paths` that opens for drawing, else the reason the
// first one does not.
std::string DeviceProblem(const std::vector<std::string>& paths)
{
    int firstError = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) {
            ::close(fd);
            return {};
        }
        if (firstError == 0) {
            firstError = errno;
        }
    }
    return std::strerror(firstError);
}

std::vector<std::string> DrmCards()
{
    std::vector<std::string> cards;
    for (int card = 0; card < 8; ++card) {
        cards.push_back("/dev/dri/card" + std::to_string(card));
    }
    return cards;
}

// The framebuffer platforms draw on a device of the machine: without one
// Qt aborts. Any other installed platform is left to Qt.
std::string OtherPlatform(const std::string& platform, const std::string& options)
{
    const std::string name = "the Qt platform " + QuoteArgument(platform);
    if (platform == "linuxfb") {
        if (*Setting("QT_QPA_FB_DRM") != '\0') {
            const std::string problem = DeviceProblem(DrmCards());
            return problem.empty() ? problem : name + " (no DRM device: " + problem + ")";
        }
        std::string device = "/dev/fb0";
        for (std::size_t at = 0; at <= options.size();) {
            const std::size_t next = std::min(options.find(':', at), options.size());
            const std::string option = options.substr(at, next - at);
            if (option.rfind("fb=", 0) == 0) {
                device = option.substr(3);
            }
            at = next + 1;
        }
        const std::string problem = DeviceProblem({device});
        return problem.empty()
                   ? problem
                   : name + " (no framebuffer " + QuoteArgument(device) + ": " + problem + ")";
    }
    if (platform == "eglfs" || platform == "minimalegl") {
        std::vector<std::string> devices = {"/dev/fb0"};
        for (std::string& card : DrmCards()) {
            devices.push_back(std::move(card));
        }
        const std::string problem = DeviceProblem(devices);
        return problem.empty() ? problem : name + " (no framebuffer nor DRM device)";
    }
    return {};
}
} // namespace

DisplayChoice ChooseDisplay(const DisplaySettings& settings, const DisplayProbes& probes)
{
    if (!settings.qtPlatform.empty()) {
        return CheckUsersPlatform(settings, probes);
    }
    const bool wayland = !settings.waylandDisplay.empty() || !settings.waylandSocket.empty();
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
    settings.waylandSocket = Setting("WAYLAND_SOCKET");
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

    const DisplayChoice choice =
        ChooseDisplay(settings, DisplayProbes{x11, wayland, HandedDownSocketOpen, PlatformInstalled,
                                              OtherPlatform});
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
