#include "DisplayCheck.h"

#include "DisplayChoice.h"
#include "QtStart.h"
#include "QuoteArgument.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QStringList>

#include <linux/fb.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace gapeaks {

namespace {

const char* Setting(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string NoAnswer()
{
    return "no answer within " + std::to_string(DisplayCheck::Patience.count()) + " seconds";
}

// An X connection being made on a thread of its own, for as long as the
// program waits for it.
struct XAttempt
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false; // the program went on without it
    xcb_connection_t* connection = nullptr;
    int screen = 0;
};

// libxcb waits for the server's greeting without end, and a server that
// takes connections and never answers would hold the program with no window
// and no word: the connection is made on a thread of its own, which is left
// to its wait once the patience runs out.
DisplayProbe ConnectX(const std::string& display, xcb_connection_t*& connection)
{
    const auto attempt = std::make_shared<XAttempt>();
    std::thread([attempt, display] {
        int screen = 0;
        xcb_connection_t* made = xcb_connect(display.empty() ? nullptr : display.c_str(), &screen);
        const std::lock_guard lock(attempt->mutex);
        if (attempt->abandoned) {
            xcb_disconnect(made);
            return;
        }
        attempt->connection = made;
        attempt->screen = screen;
        attempt->done = true;
        attempt->finished.notify_one();
    }).detach();

    std::unique_lock lock(attempt->mutex);
    if (!attempt->finished.wait_for(lock, DisplayCheck::Patience, [&] { return attempt->done; })) {
        attempt->abandoned = true;
        return {false, NoAnswer()};
    }
    // libxcb checks the screen number (":0.5") only when asked for it, as
    // here; Qt's Xlib always does, and refuses a screen the server lacks.
    if (const int error = xcb_connection_has_error(attempt->connection); error != 0) {
        xcb_disconnect(attempt->connection);
        if (error == XCB_CONN_CLOSED_INVALID_SCREEN) {
            return {false, "it has no screen " + std::to_string(attempt->screen)};
        }
        return {};
    }
    connection = attempt->connection;
    return {true, {}};
}

// libwayland writes its own complaints to stderr ("XDG_RUNTIME_DIR is invalid
// or not set", a protocol error); while probing, the one line of ours says it
// all.
bool waylandProbing = false;

void WaylandLog(const char* format, va_list arguments)
{
    if (!waylandProbing) {
        std::vfprintf(stderr, format, arguments);
    }
}

void SyncDone(void* data, wl_callback*, std::uint32_t)
{
    *static_cast<bool*>(data) = true;
}

// The round trip that Qt makes first, with a deadline: connecting to a
// socket proves nothing, a compositor must answer on it. "" when it does.
std::string RoundTrip(wl_display* display)
{
    static const wl_callback_listener listener = {SyncDone};
    wl_callback* callback = wl_display_sync(display);
    if (callback == nullptr) {
        return "no Wayland compositor answers there";
    }
    bool done = false;
    wl_callback_add_listener(callback, &listener, &done);
    const auto deadline = std::chrono::steady_clock::now() + DisplayCheck::Patience;
    std::string problem;
    while (!done && problem.empty()) {
        if (wl_display_prepare_read(display) != 0) {
            if (wl_display_dispatch_pending(display) < 0) {
                problem = "no Wayland compositor answers there";
            }
            continue;
        }
        if (wl_display_flush(display) < 0 && errno != EAGAIN) {
            wl_display_cancel_read(display);
            problem = "no Wayland compositor answers there";
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd socket{wl_display_get_fd(display), POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&socket, 1, static_cast<int>(left.count())) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(display);
            if (ready < 0 && errno == EINTR) {
                continue;
            }
            problem = NoAnswer();
        } else if (wl_display_read_events(display) < 0 ||
                   wl_display_dispatch_pending(display) < 0) {
            problem = "no Wayland compositor answers there";
        }
    }
    wl_callback_destroy(callback);
    return problem;
}

DisplayProbe ConnectWayland(const std::string& name, wl_display*& connection)
{
    wl_log_set_handler_client(WaylandLog);
    waylandProbing = true;
    wl_display* made = wl_display_connect(name.c_str());
    const std::string problem = made != nullptr ? RoundTrip(made) : std::string();
    waylandProbing = false;
    if (made == nullptr) {
        return {};
    }
    if (!problem.empty()) {
        wl_display_disconnect(made);
        return {false, problem};
    }
    connection = made;
    return {true, {}};
}

// libwayland takes WAYLAND_SOCKET as a descriptor number in decimal: it must
// be a connected socket whose other end is still there. Connecting on it
// would use it up before Qt gets it, so it is only looked at.
DisplayProbe HandedDownSocket(const std::string& value)
{
    int fd = -1;
    const char* end = value.data() + value.size();
    const auto [stop, error] = std::from_chars(value.data(), end, fd);
    struct stat status
    {
    };
    if (error != std::errc() || stop != end || fd < 0 || ::fstat(fd, &status) != 0 ||
        !S_ISSOCK(status.st_mode)) {
        return {false, "no open socket"};
    }
    pollfd socket{fd, POLLRDHUP, 0};
    if (::poll(&socket, 1, 0) > 0 && (socket.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) {
        return {false, "closed at its other end"};
    }
    return {true, {}};
}

// The names the installed platform plugins answer to, in lower case, read
// from their metadata without loading them. The folders are Qt's own:
// QT_QPA_PLATFORM_PLUGIN_PATH, and the "platforms" folder of each library
// path, which Qt gives before its application exists; the application's
// folder, which Qt adds to them when it starts, is added here.
const std::set<std::string>& PlatformNames()
{
    static const std::set<std::string> names = [] {
        QStringList folders;
        if (const char* path = std::getenv("QT_QPA_PLATFORM_PLUGIN_PATH"); path && *path) {
            folders << QString::fromLocal8Bit(path);
        }
        QStringList libraryPaths = QCoreApplication::libraryPaths();
        libraryPaths << QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
        for (const QString& path : libraryPaths) {
            folders << path + QStringLiteral("/platforms");
        }
        std::set<std::string> found;
        for (const QString& folder : folders) {
            const QDir dir(folder);
            for (const QString& file : dir.entryList(QDir::Files)) {
                const QJsonObject metaData = QPluginLoader(dir.filePath(file)).metaData();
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

// The first device of `paths` that opens for drawing (and, for a
// framebuffer, answers as one), else the reason the first one does not.
std::string DeviceProblem(const std::vector<std::string>& paths, bool framebuffer)
{
    int firstError = 0;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        fb_fix_screeninfo info{};
        const bool usable =
            fd >= 0 && (!framebuffer || ::ioctl(fd, FBIOGET_FSCREENINFO, &info) == 0);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
        }
        if (usable) {
            return {};
        }
        if (firstError == 0) {
            firstError = error;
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

// The framebuffer platforms draw on a device of the machine: without one Qt
// aborts. vkkhrdisplay shows only windows drawn with Vulkan, and leaves this
// one's unseen. Any other installed platform is left to Qt.
std::string OtherPlatform(const std::string& platform, const std::string& options)
{
    const std::string name = "the Qt platform " + QuoteArgument(platform);
    if (platform == "linuxfb") {
        if (*Setting("QT_QPA_FB_DRM") != '\0') {
            const std::string problem = DeviceProblem(DrmCards(), false);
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
        const std::string problem = DeviceProblem({device}, true);
        return problem.empty()
                   ? problem
                   : name + " (no framebuffer " + QuoteArgument(device) + ": " + problem + ")";
    }
    if (platform == "eglfs" || platform == "minimalegl") {
        std::vector<std::string> devices = {"/dev/fb0"};
        for (std::string& card : DrmCards()) {
            devices.push_back(std::move(card));
        }
        const std::string problem = DeviceProblem(devices, false);
        return problem.empty() ? problem : name + " (no framebuffer nor DRM device)";
    }
    if (platform == "vkkhrdisplay") {
        return name + " (it shows only windows drawn with Vulkan)";
    }
    return {};
}

} // namespace

DisplayCheck::DisplayCheck(const char* programName)
{
    // Before any connection, which takes a descriptor itself.
    if (const std::string problem = FreeDescriptorsProblem(QtDescriptors); !problem.empty()) {
        std::fprintf(stderr, "%s: cannot open the window: %s\n", programName, problem.c_str());
        return;
    }

    DisplaySettings settings;
    settings.qtPlatform = Setting("QT_QPA_PLATFORM");
    settings.display = Setting("DISPLAY");
    settings.waylandDisplay = Setting("WAYLAND_DISPLAY");
    settings.waylandSocket = Setting("WAYLAND_SOCKET");
    settings.runtimeDir = Setting("XDG_RUNTIME_DIR");

    const auto x11 = [this](const std::string& display) {
        xcb_connection_t* connection = nullptr;
        const DisplayProbe probe = ConnectX(display, connection);
        if (probe.opens) {
            Release();
            x11_ = connection;
        }
        return probe;
    };
    const auto wayland = [this](const std::string& display) {
        wl_display* connection = nullptr;
        const DisplayProbe probe = ConnectWayland(display, connection);
        if (probe.opens) {
            Release();
            wayland_ = connection;
        }
        return probe;
    };

    const DisplayChoice choice = ChooseDisplay(
        settings, DisplayProbes{x11, wayland, HandedDownSocket, PlatformInstalled, OtherPlatform});
    if (!choice.problem.empty()) {
        std::fprintf(stderr, "%s: %s\n", programName, choice.problem.c_str());
        return;
    }
    if (!choice.platform.empty()) {
        setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    }
    untried_ = choice.untried;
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
