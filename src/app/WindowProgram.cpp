#include "WindowProgram.h"

#include "DisplayCheck.h"
#include "FdWriter.h"
#include "ShapeText.h"
#include "Unit1.h"

#include <QApplication>
#include <QIcon>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace gapeaks {

namespace {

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
    DisplayCheck display("gapeaks");
    if (!display.Usable()) {
        return EXIT_FAILURE;
    }
    // The program has read its own command line, so Qt gets none to read.
    int argumentCount = 1;
    char* arguments[] = {programPath, nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));
    QApplication::setWindowIcon(PeaksIcon());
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
    return QApplication::exec();
}

int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared)
{
    return RunWindowProgram(programPath, std::nullopt, prepared);
}

} // namespace gapeaks
