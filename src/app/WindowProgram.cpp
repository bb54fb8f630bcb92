#include "WindowProgram.h"

#include "DisplayCheck.h"
#include "Unit1.h"

#include <QApplication>

#include <cstdlib>

namespace gapeaks {

int RunWindowProgram(char* programPath, const std::function<void(TForm1&)>& prepared)
{
    DisplayCheck display("gapeaks");
    if (!display.Usable()) {
        return EXIT_FAILURE;
    }

    // The program reads no command line, so Qt gets none to read either.
    int argumentCount = 1;
    char* arguments[] = {programPath, nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));
    display.Release(); // Qt has its own connection now

    TForm1 Form1;
    if (prepared) {
        prepared(Form1);
    }
    Form1.show();
    return QApplication::exec();
}

} // namespace gapeaks
