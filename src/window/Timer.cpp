#include "Timer.h"

#include <QTimerEvent>

namespace gapeaks {

Timer::Timer(QObject* parent) : QObject(parent) {}

bool Timer::SetEnabled(bool enabled)
{
    if (enabled == Enabled()) {
        return true;
    }
    if (!enabled) {
        killTimer(timerId_);
        timerId_ = 0;
        emit EnabledChanged(false);
        return true;
    }
    // QObject::startTimer answers a refusal with id 0. QTimer would hide it:
    // in Qt 6.4 its isActive() still says true after a refused start.
    // PreciseTimer keeps the ticks a second apart, not a second give or take 5 %.
    timerId_ = startTimer(interval_, Qt::PreciseTimer);
    if (timerId_ == 0) {
        return false;
    }
    emit EnabledChanged(true);
    return true;
}

bool Timer::SetInterval(int milliseconds)
{
    interval_ = milliseconds;
    if (!Enabled()) {
        return true;
    }
    SetEnabled(false);
    return SetEnabled(true);
}

void Timer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId_) {
        emit Tick();
    } else {
        QObject::timerEvent(event);
    }
}

} // namespace gapeaks
