#pragma once

#include <array>

namespace gapeaks {

// sin(5 pi x)^6, formed in 80-bit extended precision and rounded once to
// double. The bits depend on the compiler keeping that precision and on the
// C library's sinl: x86-64 with glibc gives the same bits on every build.
double Fitness(double x);

// Fitness(v / 256) for the 256 values a chromosome can encode.
const std::array<double, 256>& GridFitness();

} // namespace gapeaks
