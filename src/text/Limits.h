#pragma once

#include <cstdint>
#include <limits>

namespace gapeaks {

// The bounds of what the programs and the pages accept, in one place: the
// tools' options and the engine behind the pages both read them from here.

// A seed is any state of the 32-bit generator.
inline constexpr std::uint64_t MaxSeed = std::numeric_limits<std::uint32_t>::max();

// A trace counts its generations in the search's 32-bit signed counter.
inline constexpr std::int32_t MaxTraceGenerations = std::numeric_limits<std::int32_t>::max();

// A picture keeps every generation's values in memory until it is drawn; so
// does the trace page, which draws every run it shows, along with its text.
inline constexpr std::int32_t MaxPlottedGenerations = 1'000'000;

// A genealogy plot draws every row of every generation and a line to each
// of its parents: past this many generations the lines are a smear.
inline constexpr std::int32_t MaxGenealogyGenerations = 200;

// The generations of a run or a census that names none.
inline constexpr std::int32_t DefaultGenerations = 100;

// The census keeps 64 bytes a generation; this bounds its memory whatever
// the number of seeds.
inline constexpr std::int32_t MaxCensusGenerations = 1'000'000;
inline constexpr unsigned MaxCensusThreads = 256;
// The census page's workers each hold an instance of the engine, and a
// browser gives a page's workers about 120 instances in all (Chromium
// reserves address space for each): 64 leave room for a page that is still
// letting its last census's workers go.
inline constexpr unsigned MaxCensusWorkers = 64;

// The seeds the window's clock can start from: the milliseconds of a day.
inline constexpr std::uint32_t ClockSeeds = 86'400'000;

} // namespace gapeaks
