#pragma once

#include "Unit1.h"

#include <QStringList>

#include <cstdint>

// The window with its two outside influences fixed: a given seed instead of
// the clock, and errors collected instead of shown in a modal box that would
// wait for a click.
class TestForm : public gapeaks::TForm1
{
public:
    explicit TestForm(std::uint32_t seed, QWidget* parent = nullptr)
        : gapeaks::TForm1(parent), seed_(seed)
    {
    }

    QStringList errors;

protected:
    std::uint32_t ClockSeed() const override { return seed_; }
    void ReportError(const QString& message) override { errors.append(message); }

private:
    std::uint32_t seed_;
};
