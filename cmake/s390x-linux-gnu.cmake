# Cross-compiles for s390x, a big-endian target, with Debian's
# g++-s390x-linux-gnu. Debian's libc6:s390x cannot be installed beside the
# build machine's C library, so the C and C++ libraries are the cross
# compiler's own (/usr/s390x-linux-gnu), and oneTBB, zlib and libattr come
# from Debian's s390x packages unpacked into a folder, named by
# GAPEAKS_S390X_LIBRARIES, without installing them. oneTBB has no static
# library, so the programs link dynamically and name the cross compiler's
# loader and both folders themselves: qemu-s390x then runs them with no prefix
# (-L), which would also send every absolute path they open, /dev/null
# included, into it. GoogleTest comes from its sources (/usr/src/googletest),
# built with this file and named by CMAKE_PREFIX_PATH; scripts/test.sh does
# all of it:
#
#   cmake -S . -B build-s390x/gapeaks --toolchain cmake/s390x-linux-gnu.cmake \
#         -DGAPEAKS_BUILD_WINDOW=OFF -DGAPEAKS_BUILD_PLOTS=OFF \
#         -DGAPEAKS_S390X_LIBRARIES=DEBS_FOLDER -DCMAKE_PREFIX_PATH=GOOGLETEST_PREFIX
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(CMAKE_LIBRARY_ARCHITECTURE s390x-linux-gnu)

set(CMAKE_C_COMPILER s390x-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER s390x-linux-gnu-g++)

find_program(GAPEAKS_QEMU_S390X qemu-s390x REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GAPEAKS_QEMU_S390X})

set(GAPEAKS_S390X_LIBRARIES "" CACHE PATH
  "Debian's s390x packages unpacked (dpkg-deb -x), for oneTBB, zlib and libattr")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GAPEAKS_S390X_LIBRARIES)

# The loader by its path on the build machine, and the libraries' folders as
# RPATH rather than RUNPATH, which the loader would not follow for a library's
# own needs (oneTBB's libstdc++).
set(gapeaks_s390x_rpath /usr/s390x-linux-gnu/lib)
if(GAPEAKS_S390X_LIBRARIES)
  string(APPEND gapeaks_s390x_rpath
    ":${GAPEAKS_S390X_LIBRARIES}/lib/s390x-linux-gnu:${GAPEAKS_S390X_LIBRARIES}/usr/lib/s390x-linux-gnu")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT
  "-Wl,--dynamic-linker=/usr/s390x-linux-gnu/lib/ld64.so.1 -Wl,--disable-new-dtags -Wl,-rpath,${gapeaks_s390x_rpath}")

# Programs (cmake, pkg-config) from the build machine; headers, libraries and
# CMake packages from the cross compiler's directories, the unpacked packages,
# the given prefixes and the architecture-independent ones (CLI11, Dragonbox).
set(CMAKE_FIND_ROOT_PATH /usr/s390x-linux-gnu)
if(GAPEAKS_S390X_LIBRARIES)
  list(APPEND CMAKE_FIND_ROOT_PATH ${GAPEAKS_S390X_LIBRARIES})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
