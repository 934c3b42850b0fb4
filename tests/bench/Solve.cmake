# A whole click without the window: read the entries, search, show the plan.
add_executable(bench_solve ${CMAKE_CURRENT_SOURCE_DIR}/SolveBench.cpp)
target_link_libraries(bench_solve PRIVATE bread_solve benchmark::benchmark)
target_compile_options(bench_solve PRIVATE ${BREAD_STRICT_WARNINGS} $<$<CONFIG:Debug>:-O2>)
