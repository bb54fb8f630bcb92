// Prints the best-fitness label after one generation of a run from the seed
// given as the only argument: the decimal separator test starts it once per
// locale, since the system locale is read once per process.
#include "TestForm.h"

#include <QApplication>
#include <QLabel>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: window_locale_probe SEED\n", stderr);
        return EXIT_FAILURE;
    }
    TestForm form(static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)));
    form.show();
    form.Timer1Timer();
    std::fputs(form.Label3->text().toUtf8().constData(), stdout);
    return EXIT_SUCCESS;
}
