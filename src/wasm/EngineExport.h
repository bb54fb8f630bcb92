#pragma once

// Marks a function of the engine's C interface for export: the link exports
// exactly the functions so marked, in Engine.cpp and the files beside it.
#define GAPEAKS_EXPORT extern "C" __attribute__((used, visibility("default")))
