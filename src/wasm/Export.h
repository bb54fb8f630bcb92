#pragma once

#include <cstddef>
#include <string_view>

// Marks a function of the engine's C interface: the link exports exactly the
// functions so marked (emscripten adds only its own runtime), and
// web/js/engine.mjs calls them by their names.
#define GAPEAKS_EXPORT extern "C" __attribute__((used, visibility("default")))

namespace gapeaks {

// What every file of the interface shares with Engine.cpp, which keeps both:
// the first `size` bytes that the page wrote through gp_input for this call,
// and the size of what a call handed out (bytes of text, or numbers), which
// gp_out_size then tells.
std::string_view EngineInput(std::size_t size);
void EngineHandedOut(std::size_t size);

} // namespace gapeaks
