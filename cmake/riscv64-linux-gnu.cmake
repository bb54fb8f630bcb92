# Cross-compiles for riscv64 with Debian's g++-riscv64-linux-gnu. Debian 12
# has no riscv64 multiarch libraries, so the C and C++ libraries are the cross
# compiler's own (/usr/riscv64-linux-gnu), linked statically: qemu-riscv64
# then needs no prefix to find a dynamic loader, and a prefix (-L) would also
# send every absolute path the programs open, /dev/null included, into it.
# Without oneTBB there is no parallel census, and GoogleTest comes from its
# sources (/usr/src/googletest), built with this file and named by
# CMAKE_PREFIX_PATH; scripts/test.sh does both:
#
#   cmake -S . -B build-riscv64 --toolchain cmake/riscv64-linux-gnu.cmake \
#         -DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF \
#         -DGAPEAKS_BUILD_CENSUS=OFF -DCMAKE_PREFIX_PATH=GOOGLETEST_PREFIX
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(CMAKE_LIBRARY_ARCHITECTURE riscv64-linux-gnu)

set(CMAKE_C_COMPILER riscv64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER riscv64-linux-gnu-g++)

find_program(GAPEAKS_QEMU_RISCV64 qemu-riscv64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GAPEAKS_QEMU_RISCV64})
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Programs (cmake, pkg-config) from the build machine; headers, libraries and
# CMake packages from the cross compiler's directories, the given prefixes and
# the architecture-independent ones (CLI11, Dragonbox).
set(CMAKE_FIND_ROOT_PATH /usr/riscv64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
