#include "WindowProgram.h"

#include "DisplayCheck.h"
#include "FdWriter.h"
#include "PlatformStartWatch.h"
#include "QtStart.h"
#include "ShapeText.h"
#include "Unit1.h"
#include "WindowLanguage.h"

#include <QApplication>
#include <QIcon>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>

namespace gapeaks {

namespace {

constexpr const char* Program = "gapeaks";

// How long Qt's platform may take to start on a connection that was not
// tried first: its plugin is loaded in that time too.
constexpr std::chrono::seconds PlatformPatience{10};

// The installed peaks icon, or the same picture built into the program when
// it runs uninstalled (from the build tree, or under another prefix).
QIcon PeaksIcon()
{
    return QIcon::fromTheme(QStringLiteral("gapeaks"), QIcon(QStringLiteral(":/gapeaks.svg")));
}

// Like gapeaks-trace's, the line that lets the run be repeated. A window
// whose standard error is closed still runs: it shows its seed itself.
void ReportSeed(std::uint32_t seed, const SearchShape& shape)
{
    FdWriter err(STDERR_FILENO, 128);
    err.Write(SeedLine(seed, shape) + "\n");
    (void)err.Flush();
}

} // namespace

int RunWindowProgram(char* programPath, std::optional<std::uint32_t> seed,
                     const std::function<void(TForm1&)>& prepared)
{
    return RunWindowProgram(programPath, seed, SearchShape{}, prepared);
}

int RunWindowProgram(char* programPath, std::optional<std::uint32_t> seed, const SearchShape& shape,
                     const std::function<void(TForm1&)>& prepared)
{
    DisplayCheck display(Program);
    if (!display.Usable()) {
        return EXIT_FAILURE;
    }
    // What the check cannot see before Qt starts (a platform's own options,
    // a screen that its plugin then fails to set up) Qt meets with a fatal
    // message, up to the window's first showing.
    std::optional<QtFatalGuard> fatal(std::in_place, Program, "Qt cannot start",
                                      QtFatalGuard::Others::Kept);
    std::optional<PlatformStartWatch> watch;
    if (!display.Untried().empty()) {
        watch.emplace(std::string(Program) + ": cannot open " + display.Untried() +
                          " (no answer within " + std::to_string(PlatformPatience.count()) +
                          " seconds)",
                      PlatformPatience);
    }
    // The program has read its own command line, so Qt gets none to read.
    int argumentCount = 1;
    char* arguments[] = {programPath, nullptr};
    QApplication application(argumentCount, arguments);
    watch.reset();
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));
    QApplication::setWindowIcon(PeaksIcon());
    // The window's own texts in the desktop's language; what the program
    // writes to standard error stays English.
    const WindowLanguage language;
    display.Release(); // Qt has its own connection now
    TForm1 Form1;
    Form1.SetSeed(seed);
    Form1.SetShape(shape);
    QObject::connect(&Form1, &TForm1::Seeded,
                     [shape](std::uint32_t seeded) { ReportSeed(seeded, shape); });
    if (prepared) {
        prepared(Form1);
    }
    Form1.show();
    fatal.reset();
    return QApplication::exec();
}

int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared)
{
    return RunWindowProgram(programPath, std::nullopt, prepared);
}

} // namespace gapeaks
