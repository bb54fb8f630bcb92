#pragma once

#include <string_view>

namespace gapeaks {

// What the tools say of an option given more than once, and the pages of a
// parameter of their address: after its name, "--seed: given more than once".
inline constexpr std::string_view GivenMoreThanOnce = "given more than once";

} // namespace gapeaks
