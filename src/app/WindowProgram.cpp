#include "WindowProgram.h"

#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace gapeaks {

int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared)
{
    // Without a display Qt aborts with a long plugin message; say it plainly.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        std::fputs("gapeaks: no display to open the window on (DISPLAY and WAYLAND_DISPLAY are "
                   "unset); start it from a graphical session\n",
                   stderr);
        return EXIT_FAILURE;
    }

    // The program reads no command line, so Qt gets none to read either.
    int argumentCount = 1;
    char* arguments[] = {programPath, nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));

    TForm1 Form1;
    if (prepared) {
        prepared(Form1);
    }
    Form1.show();
    return QApplication::exec();
}

} // namespace gapeaks
