# The main window's behaviour tests (QtTest, offscreen, a fresh form per test).
if(TARGET bread_ui)
  bread_add_test(NAME window_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/WindowTest.cpp
    LIBS bread_ui
    LABELS window)
  bread_add_test(NAME window_long_solve_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/window/LongSolveTest.cpp
    LIBS bread_ui
    LABELS window)
  foreach(Test window_test window_long_solve_test)
    set_target_properties(${Test} PROPERTIES AUTOMOC ON)
  endforeach()
endif()
