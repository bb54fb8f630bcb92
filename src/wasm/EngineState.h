#pragma once

// What the files of the engine's interface share within one module instance
// (the page, or one web worker): the input the page wrote, the last things
// handed out, and the objects that live from one call to the next.

#include "CensusBatch.h"
#include "CensusTally.h"
#include "CompareTally.h"
#include "SearchShape.h"
#include "TracePicture.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gapeaks::engine {

// The first `size` bytes of the input, from byte `at`; the input as 32-bit
// words.
std::string_view Input(std::size_t at, std::size_t size);
const std::int32_t* InputWords();

// Hands text or numbers to the page: they stay valid until the next call of
// the same kind, and gp_out_size tells how many bytes or numbers they are.
const char* Hand(std::string value);
const double* Hand(std::vector<double> values);
const std::int32_t* Hand(std::vector<std::int32_t> values);

// A shape as the page hands it to an export: its packed values in the order
// of the settings (PackShape), at `packed` in the input.
SearchShape ShapeAt(const std::int32_t* packed);

// The last batch of the census a worker ran, the page's census tally, the
// page's paired comparison, and the last trace's picture.
std::optional<CensusBatch>& Batch();
std::optional<CensusTally>& Tally();
std::optional<CompareTally>& Comparison();
std::optional<TracePicture>& Trace();

} // namespace gapeaks::engine
