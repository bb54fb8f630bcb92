#pragma once

#include <cstddef> // defines __GLIBC__ where the C library is glibc

// Marks a function to be compiled twice, for AVX2 and for the baseline, with
// the processor choosing at load time. That needs x86-64 and glibc's indirect
// functions; everywhere else the one baseline version is built.
#if defined(__x86_64__) && defined(__GLIBC__)
#define GAPEAKS_CLONES_AVX2 __attribute__((target_clones("avx2", "default")))
#else
#define GAPEAKS_CLONES_AVX2
#endif
