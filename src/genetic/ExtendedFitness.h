#pragma once

namespace gapeaks {

// sin(5 pi x)^6 formed in x87 extended precision (64-bit significand) with
// the C library's sinl, and rounded once to double: the definition that the
// checked-in scores were made from. Built only where long double is that
// format and the C library is glibc, since elsewhere the same code gives
// other bits.
double ExtendedFitness(double x);

} // namespace gapeaks
