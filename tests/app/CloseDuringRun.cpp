// The program as it starts itself, with one user on it: START once the window
// is up, and the window closed right in the first real tick, while the run
// goes on and the tick's changes wait to be drawn. Writes the generation
// shown at the close on stdout; the exit status is the program's.
#include "Timer.h"
#include "Unit1.h"
#include "WindowProgram.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return gapeaks::RunWindowProgram(argv[0], [](gapeaks::TForm1& form) {
        QTimer::singleShot(0, &form, [&form] { form.Button1()->click(); });
        // Connected after the window's own handler, so the tick is done.
        QObject::connect(form.Timer1(), &gapeaks::Timer::Tick, &form, [&form] {
            std::printf("%s\n", form.Label2()->text().toUtf8().constData());
            std::fflush(stdout);
            form.close();
        });
    });
}
