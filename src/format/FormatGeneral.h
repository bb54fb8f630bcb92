#pragma once

#include <string>
#include <string_view>

namespace gapeaks {

// The general number format of the best-fitness label: the value rounded to 15
// significant digits without trailing zeros, in plain decimal for decimal
// exponents -4 to 14 and as d.dddE-n otherwise ("1", "0.75", "2E-5").
std::string FormatGeneral(double value, std::string_view decimalSeparator);

} // namespace gapeaks
