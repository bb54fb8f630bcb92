#pragma once

#include <QObject>

class QWidget;

namespace gapeaks {

// Ends the program right after a window's first paint when the environment
// variable GAPEAKS_EXIT_AFTER_FIRST_PAINT is set, writing the moment of that
// paint (CLOCK_MONOTONIC, nanoseconds) to stdout; without it, does nothing.
// Only the start-up benchmark's programs use it: the program itself has no
// such switch.
class FirstPaintExit : public QObject
{
    Q_OBJECT

public:
    explicit FirstPaintExit(QWidget* parent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool armed_;
};

} // namespace gapeaks
