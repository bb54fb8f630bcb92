#include "Plot.h"

#include "GenealogyDrawing.h"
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
template <class Drawing> bool EncodePng(Drawing& picture, QByteArray& bytes)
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

template <class Drawing>
bool EncodeSvg(Drawing& picture, const std::string& title, const std::string& text,
               QByteArray& bytes)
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
    generator.setTitle(QString::fromStdString(title).toHtmlEscaped());
    if (!text.empty()) {
        generator.setDescription(QString::fromStdString(text).toHtmlEscaped());
    }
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

// Draws and writes one picture, Qt's messages dropped (see Write).
template <class Drawing>
std::string Encode(int fd, PlotFormat format, Drawing& picture, const std::string& title,
                   const std::string& text = {})
{
    QByteArray bytes;
    const bool encoded = format == PlotFormat::Svg ? EncodeSvg(picture, title, text, bytes)
                                                   : EncodePng(picture, bytes);
    if (!encoded) {
        return format == PlotFormat::Svg ? "cannot draw the plot as SVG"
                                         : "cannot draw the plot as PNG";
    }
    return WriteAll(fd, bytes);
}

std::string Write(int fd, PlotFormat format, const Picture& description)
{
    if (description.panels.empty()) {
        return "nothing to plot: no panels";
    }
    for (const PlotPanel& panel : description.panels) {
        if (std::string problem = PanelProblem(panel); !problem.empty()) {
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

    PlotPicture picture(description.panels);
    return Encode(fd, format, picture, description.title);
}

std::string WriteFamily(int fd, PlotFormat format, const GenealogyPicture& description)
{
    if (description.rows < 1 || description.ancestors.empty()) {
        return "nothing to plot: no generations";
    }
    const QtFatalGuard quiet(program_invocation_short_name, "cannot draw the plot: Qt failed",
                             QtFatalGuard::Others::Dropped);
    if (std::string problem = EnsureApplication(); !problem.empty()) {
        return problem;
    }
    const GenealogyDrawing picture(description);
    // Its text alternative goes into the SVG too, for those who cannot see it.
    return Encode(fd, format, picture, description.title, description.text);
}

} // namespace

std::string WritePlot(int fd, PlotFormat format, const Picture& picture)
{
    try {
        return Write(fd, format, picture);
    } catch (const std::exception& e) {
        return std::string("cannot draw the plot: ") + e.what();
    } catch (...) {
        return "cannot draw the plot: an unknown error";
    }
}

std::string WritePlot(int fd, PlotFormat format, const GenealogyPicture& picture)
{
    try {
        return WriteFamily(fd, format, picture);
    } catch (const std::exception& e) {
        return std::string("cannot draw the plot: ") + e.what();
    } catch (...) {
        return "cannot draw the plot: an unknown error";
    }
}

std::string WritePlot(int fd, PlotFormat format, const std::vector<PlotPanel>& panels)
{
    Picture picture;
    picture.panels = panels;
    if (!panels.empty()) {
        picture.title = panels.front().title;
    }
    return WritePlot(fd, format, picture);
}

} // namespace gapeaks
