# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread); the tests run under Wine, in the session of the
# build folder's own prefix (tests/windows/wine/wine-session start build/windows/wine
# before ctest, stop after; scripts/run-tests does both).
#   cmake -S . -B build/windows --toolchain cmake/x86_64-w64-mingw32.cmake
# Anything else the build finds (GoogleTest) must have been built for the
# target too: pass its install prefix in CMAKE_PREFIX_PATH or GTest_DIR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Every test that runs a built program (GTEST, or COMMAND naming a target)
# runs it through in-wine, in the prefix build/windows/wine.
cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE BreadSourceCMakeDir)
cmake_path(GET BreadSourceCMakeDir PARENT_PATH BreadSourceDir)
set(BREAD_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BreadSourceDir}/tests/windows/wine/in-wine ${BREAD_WINE_PREFIX})

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the C++ runtime, libgcc and winpthreads linked
# in, so that it needs nothing but Windows's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
