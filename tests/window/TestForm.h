#pragma once

#include "Timer.h"
#include "Unit1.h"

#include <QStringList>

#include <cstdint>
#include <limits>

// The window with its outside influences fixed: a given seed instead of the
// clock, errors collected instead of shown in a modal box that would wait for
// a click, and, for tests that call Timer1Timer themselves, a timer that is
// switched on and off as in a run but never elapses while a test runs, so no
// real tick comes between theirs however slow the machine.
class TestForm : public gapeaks::TForm1
{
public:
    enum class Ticks { FromTimer, ByHand };

    // About 24 days, the longest interval a timer takes.
    static constexpr int NeverElapses = std::numeric_limits<int>::max();

    explicit TestForm(std::uint32_t seed, Ticks ticks = Ticks::FromTimer, QWidget* parent = nullptr)
        : gapeaks::TForm1(parent), seed_(seed)
    {
        if (ticks == Ticks::ByHand) {
            Timer1()->SetInterval(NeverElapses);
        }
    }

    QStringList errors;

protected:
    std::uint32_t ClockSeed() const override { return seed_; }
    void ReportError(const QString& message) override { errors.append(message); }

private:
    std::uint32_t seed_;
};
