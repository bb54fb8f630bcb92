#pragma once

#include <QObject>

namespace gapeaks {

// A timer switched on and off as a whole: switching it on from off starts a
// fresh interval, switching it to the state it already has changes nothing,
// and a refused start is reported to the caller instead of leaving a timer
// that looks active but never ticks.
class Timer : public QObject
{
    Q_OBJECT

public:
    explicit Timer(QObject* parent = nullptr);

    bool Enabled() const { return timerId_ != 0; }

    // Returns false when the event loop refused to start the timer; the timer
    // then stays off.
    bool SetEnabled(bool enabled);

    int Interval() const { return interval_; }

    // A running timer starts a fresh interval of the new length.
    bool SetInterval(int milliseconds);

signals:
    void Tick();
    void EnabledChanged(bool enabled);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int interval_ = 1000;
    int timerId_ = 0;
};

} // namespace gapeaks
