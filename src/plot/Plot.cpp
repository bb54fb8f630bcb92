#include "Plot.h"

#include "PlotPicture.h"
#include "QtStart.h"
#include "StopSignals.h"

#include <QApplication>
#include <QBuffer>
#include <QByteArray>

#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cerrno> // also program_invocation_short_name
#include <clocale>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

namespace gapeaks {

namespace {

// The reason a panel cannot be drawn, or "" when it can.
std::string ProblemWith(const PlotPanel& panel)
{
    const std::string name = "panel \"" + panel.title + "\"";
    if (!std::isfinite(panel.yMin) || !std::isfinite(panel.yMax) || !(panel.yMin < panel.yMax)) {
        return name + ": the y range is empty";
    }
    if (panel.yScale == PlotPanel::Scale::Log && !(panel.yMin > 0)) {
        return name + ": a logarithmic y range must lie above 0";
    }
    if (panel.xScale == PlotPanel::Scale::Log &&
        !std::all_of(panel.x.begin(), panel.x.end(), [](double x) { return x >= 0; })) {
        return name + ": a logarithmic x axis needs x of at least 0";
    }
    for (const auto* markers : {&panel.xMarkers, &panel.yMarkers}) {
        if (!std::all_of(markers->begin(), markers->end(),
                         [](const PlotMarker& marker) { return std::isfinite(marker.at); })) {
            return name + ": a marker is not at a finite number";
        }
    }
    for (std::size_t k = 0; k < panel.x.size(); ++k) {
        if (!std::isfinite(panel.x[k])) {
            return name + ": an x is not a finite number";
        }
        if (k > 0 && panel.x[k] < panel.x[k - 1]) {
            return name + ": the x values are not ascending";
        }
    }
    for (const PlotCurve& curve : panel.curves) {
        const std::string curveName = name + ", curve \"" + curve.name + "\"";
        if (curve.y.size() != panel.x.size()) {
            return curveName + ": " + std::to_string(curve.y.size()) + " values for " +
                   std::to_string(panel.x.size()) + " x";
        }
        // A line has no gaps, and leaving a point out would draw what is not there.
        if (!std::all_of(curve.y.begin(), curve.y.end(),
                         [](double y) { return std::isfinite(y); })) {
            return curveName + ": a value is not a finite number";
        }
    }
    return {};
}

// File descriptors that Qt may hold at once as it starts offscreen and draws:
// 4 were measured, most of them fontconfig's, whose configuration files
// include one another.
constexpr int QtDescriptors = 16;

// The program's QApplication, or an offscreen one made for the plots when it
// has none. Chart items are graphics widgets, which need a QApplication.
std::string EnsureApplication()
{
    if (QCoreApplication::instance() != nullptr) {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
            return "cannot draw the plot: the program's Qt application has no widgets";
        }
        if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
            return "cannot draw the plot outside the Qt application's thread";
        }
        return {};
    }
    // Qt aborts when it cannot make its event loop's pipe, and fontconfig
    // that cannot open a font file gives another one without a word.
    if (std::string problem = FreeDescriptorsProblem(QtDescriptors); !problem.empty()) {
        return "cannot draw the plot: " + problem;
    }
    // The plots are never shown: the offscreen platform needs no display, so
    // a user's QT_QPA_PLATFORM naming an absent X server cannot abort the
    // tool. Asked for on Qt's command line, which wins over the environment,
    // the platform leaves the environment untouched for the program's other
    // threads and for programs it starts.
    static int argc = 3;
    static char name[] = "gapeaks";
    static char platformOption[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, platformOption, platform, nullptr};

    // Qt sets the C locale from the environment when its application starts;
    // the tool goes on printing numbers with printf after the plot, in the
    // locale it had. The one change and its undoing happen here, once, on
    // the thread that draws, which the caller keeps alone with the C locale
    // (WritePlot's contract).
    const std::string locale = std::setlocale(LC_ALL, nullptr);

    // Kept to the end of the program and destroyed with its statics, so
    // that Qt lets go of what it holds in fontconfig.
    static const std::unique_ptr<QApplication> application =
        std::make_unique<QApplication>(argc, argv);

    std::setlocale(LC_ALL, locale.c_str());
    return {};
}

// The picture is encoded in memory and written in one go: the file's error is
// then the system's own (ENOSPC, EPIPE), and libpng reports no failed write of
// its own on stderr.
bool EncodePng(PlotPicture& picture, QByteArray& bytes)
{
    QImage image(picture.Size(), QImage::Format_RGB32);
    if (image.isNull()) {
        return false; // too large to hold in memory
    }
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        picture.Render(painter);
    }
    QBuffer buffer(&bytes);
    return buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG");
}

bool EncodeSvg(PlotPicture& picture, const std::vector<PlotPanel>& panels, QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        return false;
    }
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(picture.Size());
    generator.setViewBox(QRect(QPoint(0, 0), picture.Size()));
    // At 96 dots per inch a viewer shows the picture at its pixel size.
    generator.setResolution(96);
    // The generator copies the title into the XML as it is.
    generator.setTitle(QString::fromStdString(panels.front().title).toHtmlEscaped());
    QPainter painter;
    if (!painter.begin(&generator)) {
        return false;
    }
    picture.Render(painter);
    return painter.end();
}

std::string WriteAll(int fd, const QByteArray& bytes)
{
    // Written with write() itself: a write that stops part-way, on a full
    // disk for instance, then says why, where QFile would not. A FIFO that
    // nobody reads keeps it waiting, but not deaf to a stop.
    const StopSignals::BlockingCall blocking;
    const char* next = bytes.constData();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, next, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::string("cannot write the plot: ") + std::strerror(errno);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    return {};
}

std::string Write(int fd, PlotFormat format, const std::vector<PlotPanel>& panels)
{
    if (panels.empty()) {
        return "nothing to plot: no panels";
    }
    for (const PlotPanel& panel : panels) {
        if (std::string problem = ProblemWith(panel); !problem.empty()) {
            return "cannot draw the plot: " + problem;
        }
    }
    // Qt's messages, dropped while a picture is drawn and the previous handler
    // back afterwards: a tool's standard error carries its own messages only,
    // and what Qt has to say about a desktop that a program with no window
    // never uses (no XDG_RUNTIME_DIR, say) would be noise there. Failures come
    // back as reasons instead, and a fatal one, after which Qt would abort,
    // ends the program with its line.
    const QtFatalGuard quiet(program_invocation_short_name, "cannot draw the plot: Qt failed",
                             QtFatalGuard::Others::Dropped);
    if (std::string problem = EnsureApplication(); !problem.empty()) {
        return problem;
    }

    PlotPicture picture(panels);
    QByteArray bytes;
    const bool encoded =
        format == PlotFormat::Svg ? EncodeSvg(picture, panels, bytes) : EncodePng(picture, bytes);
    if (!encoded) {
        return format == PlotFormat::Svg ? "cannot draw the plot as SVG"
                                         : "cannot draw the plot as PNG";
    }
    return WriteAll(fd, bytes);
}

} // namespace

std::string WritePlot(int fd, PlotFormat format, const std::vector<PlotPanel>& panels)
{
    try {
        return Write(fd, format, panels);
    } catch (const std::exception& e) {
        return std::string("cannot draw the plot: ") + e.what();
    } catch (...) {
        return "cannot draw the plot: an unknown error";
    }
}

} // namespace gapeaks
