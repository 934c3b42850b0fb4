# Build for WebAssembly with Debian's emscripten (3.1.6: clang 14, libc++ 13);
# programs run under node (Debian's nodejs), tests too.
#   cmake -S . -B build/wasm --toolchain cmake/wasm32-emscripten.cmake -DBREAD_WITH_GUI=OFF
# Anything else the build finds (GoogleTest) must have been built with this
# file too: pass its install prefix in CMAKE_PREFIX_PATH or GTest_DIR.
#
# wasm has no x87 unit, so numbers/Extended.h takes the portable arithmetic
# by itself; BREAD_PORTABLE_EXTENDED is set on as well, so that the build says
# so in its cache as the portable x86 build does.

# The processor CMake is told of; emscripten's own file would say x86, which
# the tree takes for a CPU with an x87 unit.
set(EMSCRIPTEN_SYSTEM_PROCESSOR wasm32)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

set(BREAD_PORTABLE_EXTENDED ON CACHE BOOL "wasm has no x87 unit" FORCE)

# Without -fexceptions at compile and at link time emscripten turns every
# throw into an abort, and the program reports its errors by exceptions.
# -pthread: the cheapest-plan search splits its work over threads, and every
# object of a threaded wasm program must be built for shared memory. (Growing
# shared memory slows only JavaScript's own reads of it, which the programs
# barely make: em++ need not say so at every link.)
# -DBREAD_WASM_THREADS=OFF builds without threads: shared memory needs a
# cross-origin-isolated page, and the page carries such a build for a host
# without the two headers (web/CMakeLists.txt).
if(DEFINED BREAD_WASM_THREADS AND NOT BREAD_WASM_THREADS)
  set(BreadWasmThreads "")
  set(BreadWasmThreadsLink "")
else()
  set(BreadWasmThreads " -pthread")
  set(BreadWasmThreadsLink " -pthread -Wno-pthreads-mem-growth")
endif()
set(CMAKE_C_FLAGS_INIT "-fexceptions${BreadWasmThreads}")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions${BreadWasmThreads}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions${BreadWasmThreadsLink}")

# em++ links by running its JavaScript compiler under node, which looks for
# Debian's node modules (acorn, ...) where Debian puts them.
find_program(BREAD_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# A test runs its program's script under node. Node 18 and later define
# fetch(), and 3.1.6's loader then fetches the .wasm as if from a web server
# and fails; without it the loader reads the file. (The page keeps fetch.)
set(CMAKE_CROSSCOMPILING_EMULATOR ${BREAD_NODE} --no-experimental-fetch)
