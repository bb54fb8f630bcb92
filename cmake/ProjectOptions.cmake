# Compiler settings shared by every target, kept on INTERFACE targets that each
# target links PRIVATE so that nothing leaks to a consumer of the libraries.

add_library(gapeaks_warnings INTERFACE)
target_compile_options(gapeaks_warnings INTERFACE
  -Wall                 # the common set of useful warnings
  -Wextra               # and the less common ones: unused parameters, sign compares
  -Wconversion          # implicit conversions that may change a value
  -Wsign-conversion     # implicit conversions between signed and unsigned
  -Wshadow              # a name hiding another in an outer scope
  -Wnon-virtual-dtor    # a polymorphic class whose destructor is not virtual
  -Wold-style-cast      # C casts hide what kind of conversion is meant
  -Woverloaded-virtual  # an overload hiding a virtual function of the base
  -Wnull-dereference    # paths the optimiser sees dereferencing null
  -Wdouble-promotion    # float silently widened to double
  -Wimplicit-fallthrough # a switch case running into the next without a mark
  -Wpedantic            # extensions outside ISO C++
)
option(GAPEAKS_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
if(GAPEAKS_WARNINGS_AS_ERRORS)
  target_compile_options(gapeaks_warnings INTERFACE -Werror)
endif()

# The search must give the same numbers on every build: no flag that lets the
# compiler reorder or contract floating-point arithmetic.
add_library(gapeaks_options INTERFACE)
target_compile_options(gapeaks_options INTERFACE -fno-fast-math -ffp-contract=off)

# 32-bit x86 computes doubles on the x87 unit by default, in 80-bit registers
# rounded only when stored, so that a sum of several terms can round
# differently than on every other target (the trace's mean fitness does, in
# most rows). SSE2 rounds every operation to double, as x86-64 does; the
# search refuses to compile with excess precision. Processors without SSE2
# (before the Pentium 4) cannot run such a build.
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86|x86_64|AMD64)$" AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_compile_options(gapeaks_options INTERFACE -msse2 -mfpmath=sse)
endif()

# GCC 12 for s390x turns a loop's exit test into a branch on count (BRCT),
# which sets no condition code, yet leaves a later branch that shared the
# deleted comparison's condition code reading whatever set it last. Split
# loops make such a branch: in
#
#   struct shape { int n, e, c; };
#   void fill(const struct shape* s, unsigned char* out)
#   {
#       const int n = s->n;
#       for (int i = s->e + 1; i <= n; i += 2) {
#           if (i + 1 <= n)
#               out[i] = 2;
#           unsigned char x = 1;
#           for (int m = 0; m < s->c; ++m)
#               x ^= (unsigned char)m;
#           out[i - 1] = x;
#       }
#   }
#
# -O3 splits the outer loop at i + 1 <= n, and with {256, 0, 8} the second
# half, which must not run, runs once after the first and writes out[256].
# The census's matings are that loop: with an even number of rows past the
# elites it bred a mating too many, past the end of its table or with draws
# that no run takes. Without branches on count the test stays a comparison.
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "s390x" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(gapeaks_options INTERFACE -fno-branch-count-reg)
endif()

# Files past 2 GiB, such as the runs of every seed of a day, on 32-bit
# targets too; 64-bit ones have them anyway.
target_compile_definitions(gapeaks_options INTERFACE _FILE_OFFSET_BITS=64)

# The hardening that Debian builds its own packages with.
target_compile_options(gapeaks_options INTERFACE
  -fstack-protector-strong # a canary in every function with a local array
  # Bounds-checked memcpy, snprintf and friends; they need the optimiser.
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
)
target_link_options(gapeaks_options INTERFACE
  -Wl,-z,relro   # the relocated tables turn read-only after start-up
  -Wl,-z,now     # every symbol resolved at start-up, so all of them can be
)

option(GAPEAKS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(GAPEAKS_SANITIZE)
  target_compile_options(gapeaks_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
    -D_GLIBCXX_ASSERTIONS   # bounds checks in the standard containers too
    -UNDEBUG)               # and our own assertions
  target_link_options(gapeaks_options INTERFACE -fsanitize=address,undefined)
endif()
