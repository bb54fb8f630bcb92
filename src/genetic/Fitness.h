#pragma once

#include <span>

namespace gapeaks {

// The x of grid point k, k / 256: for k = 0 to 255 the x that a chromosome
// of value k encodes, and x = 1 for k = 256.
constexpr double GridX(int k)
{
    return k / 256.0;
}

// sin(5 pi x)^6, the score of x, for x = k / 256 with k = 0 to 256: the
// values a chromosome encodes, and the curve's samples up to x = 1. Those are
// the only points where the programs ask for a score, and they come from the
// checked-in exact constants of GridScores.h, so every platform gives the same
// bits. Any other x is computed by ExtendedFitness where that is built
// (x86-64 with glibc); elsewhere it has no reproducible value and gives NaN.
double Fitness(double x);

// Fitness(v / 256) for the 256 values a chromosome can encode.
std::span<const double, 256> GridFitness();

} // namespace gapeaks
