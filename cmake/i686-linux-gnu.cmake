# Cross-compiles for 32-bit x86 with Debian's g++-i686-linux-gnu, against the
# i386 libraries of Debian's multiarch packages (libtbb-dev:i386,
# libgtest-dev:i386, ...). An x86-64 Linux kernel runs the programs and tests
# natively, so no emulator is needed.
#
#   cmake -S . -B build-i386 --toolchain cmake/i686-linux-gnu.cmake \
#         -DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

set(CMAKE_C_COMPILER i686-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER i686-linux-gnu-g++)

# Programs (cmake, pkg-config) from the build machine; headers, libraries and
# CMake packages only from the i386 multiarch directories and the
# architecture-independent ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
