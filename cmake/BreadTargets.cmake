# What every target of the tree shares: its warnings, and the one way a test
# is added.

# Strict warnings for everything built from our sources: a narrowing
# conversion in a test table fails the build instead of silently testing
# another value, and one in the program fails it before anyone runs it.
add_library(bread_strict_warnings INTERFACE)
target_compile_options(bread_strict_warnings INTERFACE -Wall -Wextra -Wconversion -Werror)

# bread_add_test(NAME <name> GTEST|QTTEST SOURCES <files...> [LIBS <targets...>]
#                [LABELS <labels...>] [ENVIRONMENT <VAR=value...>] [TIMEOUT <seconds>]
#                [PROPERTIES <property> <value> ...])
#   builds the executable <name> with the strict warnings and runs it;
#   QTTEST tests run on Qt's offscreen platform.
# bread_add_test(NAME <name> COMMAND <program> [<arguments...>]
#                [LABELS ...] [ENVIRONMENT ...] [TIMEOUT ...] [PROPERTIES ...])
#   runs a script, or another test's executable once more (name its target).
# PROPERTIES are further test properties (fixtures, say).
# A source or a script that is not there stops the configuration.
# A test program of the WebAssembly build runs under node: main's result is
# its exit code, its memory grows as the megabyte texts need, and its threads
# come from a pool of workers made before main starts, as many as the most
# one test starts (8) or the machine has cores, whichever is more. A thread
# asked of an empty pool could not start while main waits for it; the pool
# being strict, it fails to start instead (std::system_error), and the
# search goes on with the threads it has.
set(BREAD_WASM_TEST_LINK_OPTIONS
  -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1
  "-sPTHREAD_POOL_SIZE=Math.max(8,require('os').cpus().length)" -sPTHREAD_POOL_SIZE_STRICT=2)

function(bread_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 T "GTEST;QTTEST" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;COMMAND;PROPERTIES")
  if(T_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "bread_add_test(${T_NAME}): unknown arguments ${T_UNPARSED_ARGUMENTS}")
  endif()
  set(Environment ${T_ENVIRONMENT})
  if(T_COMMAND)
    if(T_SOURCES OR T_GTEST OR T_QTTEST)
      message(FATAL_ERROR "bread_add_test(${T_NAME}): COMMAND runs something built elsewhere, it takes no SOURCES")
    endif()
    foreach(Argument IN LISTS T_COMMAND)
      # (What lies in the build folder is made by the build, later.)
      if(Argument MATCHES "^${PROJECT_SOURCE_DIR}/" AND NOT Argument MATCHES "^${PROJECT_BINARY_DIR}/"
         AND NOT EXISTS "${Argument}")
        message(FATAL_ERROR "bread_add_test(${T_NAME}): ${Argument} does not exist")
      endif()
    endforeach()
    add_test(NAME ${T_NAME} COMMAND ${T_COMMAND})
  else()
    if(NOT T_SOURCES OR (NOT T_GTEST AND NOT T_QTTEST))
      message(FATAL_ERROR "bread_add_test(${T_NAME}): give SOURCES and GTEST or QTTEST")
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_include_directories(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} bread_strict_warnings)
    if(T_GTEST)
      target_link_libraries(${T_NAME} PRIVATE GTest::gtest_main)
    else()
      target_link_libraries(${T_NAME} PRIVATE Qt6::Test)
      set_target_properties(${T_NAME} PROPERTIES AUTOMOC ON)
      list(PREPEND Environment QT_QPA_PLATFORM=offscreen)
    endif()
    if(EMSCRIPTEN)
      target_link_options(${T_NAME} PRIVATE ${BREAD_WASM_TEST_LINK_OPTIONS})
    endif()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(Environment)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${Environment}")
  endif()
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
  if(T_TIMEOUT)
    set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_PROPERTIES)
    set_tests_properties(${T_NAME} PROPERTIES ${T_PROPERTIES})
  endif()
endfunction()

# bread_embed_text(<target> <file> <symbol>)
#   compiles the text of <file> into <target> as `const char <symbol>[]`,
#   made again whenever the file changes: a test reads it without a path.
function(bread_embed_text Target File Symbol)
  set(Output ${CMAKE_CURRENT_BINARY_DIR}/${Symbol}.cpp)
  add_custom_command(OUTPUT ${Output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${File} -DOUTPUT=${Output} -DSYMBOL=${Symbol}
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    DEPENDS ${File} ${PROJECT_SOURCE_DIR}/cmake/EmbedText.cmake
    VERBATIM)
  target_sources(${Target} PRIVATE ${Output})
endfunction()

# bread_offscreen_screen(<variable> <width> <height>)
#   sets <variable> to a QT_QPA_PLATFORM value: Qt's offscreen platform with
#   one screen of that size (its own is 800x800, a size no one has), written
#   as the platform's configuration file under the build folder.
function(bread_offscreen_screen Variable Width Height)
  set(File ${PROJECT_BINARY_DIR}/offscreen/screen-${Width}x${Height}.json)
  file(WRITE ${File} "{ \"screens\": [ { \"name\": \"${Width}x${Height}\", \"x\": 0, \"y\": 0, "
    "\"width\": ${Width}, \"height\": ${Height}, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
  set(${Variable} "offscreen:configfile=${File}" PARENT_SCOPE)
endfunction()
