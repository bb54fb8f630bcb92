#pragma once

#include "SearchShape.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace gapeaks {

// What the command line of the window program gapeaks asks for. It is read
// by the same rules as the command-line tools' (CommandLine), and wholly
// before any display is opened, so a bad argument, --help and --version work
// without one.
struct WindowOptions
{
    std::optional<std::uint32_t> seed; // none: seed from the clock when the window opens
    SearchShape shape;                 // the variant of the search; the window's by default
    bool help = false;                 // print the usage and do nothing else
    bool version = false;              // print the version and do nothing else

    friend bool operator==(const WindowOptions&, const WindowOptions&) = default;

    // Reads the arguments after the program name. On bad input gives one line
    // naming the problem, without the program name.
    static std::variant<WindowOptions, std::string> Parse(std::span<const std::string_view> args);
};

// The full usage text for --help, lines ending in "\n".
std::string WindowUsage();

// The one-line reminder printed after a bad-input message.
std::string WindowUsageHint();

} // namespace gapeaks
