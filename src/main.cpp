#include "Unit1.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

gapeaks::TForm1* Form1 = nullptr;

int main(int, char* argv[])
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
    static int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));

    gapeaks::TForm1 form;
    Form1 = &form;
    form.show();
    return QApplication::exec();
}
