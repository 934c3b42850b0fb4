# Cross build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread); the tests run under Wine.
#   cmake -S . -B build/windows --toolchain cmake/x86_64-w64-mingw32.cmake
# Anything else the build finds (GoogleTest) must have been built for the
# target too: pass its install prefix in CMAKE_PREFIX_PATH or GTest_DIR.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_CROSSCOMPILING_EMULATOR wine64)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained program: the C++ runtime, libgcc and winpthreads linked
# in, so that it needs nothing but Windows's own DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
