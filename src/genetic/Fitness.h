#pragma once

namespace gapeaks {

// sin(5 pi x)^6, formed in 80-bit extended precision and rounded once to
// double, so every build on x86-64 gives the same bits.
double Fitness(double x);

} // namespace gapeaks
