#pragma once

// Made by scripts/make-format-characters.sh from Unicode 15.0.0 (Debian's
// unicode-data); do not edit. Every format character (category Cf), as
// ranges of code points, first and last included, in ascending order.

#include <array>
#include <cstdint>
#include <utility>

namespace gapeaks {

inline constexpr std::array FormatCharacters = {
    std::pair<std::int32_t, std::int32_t>{0x00AD, 0x00AD},
    std::pair<std::int32_t, std::int32_t>{0x0600, 0x0605},
    std::pair<std::int32_t, std::int32_t>{0x061C, 0x061C},
    std::pair<std::int32_t, std::int32_t>{0x06DD, 0x06DD},
    std::pair<std::int32_t, std::int32_t>{0x070F, 0x070F},
    std::pair<std::int32_t, std::int32_t>{0x0890, 0x0891},
    std::pair<std::int32_t, std::int32_t>{0x08E2, 0x08E2},
    std::pair<std::int32_t, std::int32_t>{0x180E, 0x180E},
    std::pair<std::int32_t, std::int32_t>{0x200B, 0x200F},
    std::pair<std::int32_t, std::int32_t>{0x202A, 0x202E},
    std::pair<std::int32_t, std::int32_t>{0x2060, 0x2064},
    std::pair<std::int32_t, std::int32_t>{0x2066, 0x206F},
    std::pair<std::int32_t, std::int32_t>{0xFEFF, 0xFEFF},
    std::pair<std::int32_t, std::int32_t>{0xFFF9, 0xFFFB},
    std::pair<std::int32_t, std::int32_t>{0x110BD, 0x110BD},
    std::pair<std::int32_t, std::int32_t>{0x110CD, 0x110CD},
    std::pair<std::int32_t, std::int32_t>{0x13430, 0x1343F},
    std::pair<std::int32_t, std::int32_t>{0x1BCA0, 0x1BCA3},
    std::pair<std::int32_t, std::int32_t>{0x1D173, 0x1D17A},
    std::pair<std::int32_t, std::int32_t>{0xE0001, 0xE0001},
    std::pair<std::int32_t, std::int32_t>{0xE0020, 0xE007F},
};

} // namespace gapeaks
