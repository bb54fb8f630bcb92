// The program's start-up as src/main.cpp does it, plus the benchmark's exit
// after the first paint.
#include "FirstPaintExit.h"
#include "Unit1.h"

#include <QApplication>

int main(int, char* argv[])
{
    static int argumentCount = 1;
    char* arguments[] = {argv[0], nullptr};
    QApplication application(argumentCount, arguments);
    QGuiApplication::setDesktopFileName(QStringLiteral("gapeaks"));

    gapeaks::TForm1 form;
    gapeaks::FirstPaintExit exit(&form);
    form.show();
    return QApplication::exec();
}
