# Cross-compiles for arm64 with Debian's g++-aarch64-linux-gnu, against the
# arm64 libraries of Debian's multiarch packages (libtbb-dev:arm64,
# libgtest-dev:arm64, ...). Tests run under qemu-aarch64, which finds the
# arm64 C library of those packages by itself.
#
#   cmake -S . -B build-arm64 --toolchain cmake/aarch64-linux-gnu.cmake \
#         -DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

find_program(GAPEAKS_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GAPEAKS_QEMU_AARCH64})

# Programs (cmake, pkg-config) from the build machine; headers, libraries and
# CMake packages only from the arm64 multiarch directories and the
# architecture-independent ones.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
