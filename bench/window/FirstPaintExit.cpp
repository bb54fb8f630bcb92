#include "FirstPaintExit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

namespace gapeaks {

FirstPaintExit::FirstPaintExit(QWidget* parent)
    : QObject(parent), armed_(qEnvironmentVariableIsSet("GAPEAKS_EXIT_AFTER_FIRST_PAINT"))
{
    if (armed_) {
        parent->installEventFilter(this);
    }
}

bool FirstPaintExit::eventFilter(QObject* watched, QEvent* event)
{
    if (armed_ && event->type() == QEvent::Paint) {
        armed_ = false;
        // The window's paint comes first in a repaint; the children and the
        // flush to the screen follow before the loop turns again.
        QTimer::singleShot(0, this, [] {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace gapeaks
