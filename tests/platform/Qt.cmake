# The Qt half of the platform: controls, forms and their layouts, the
# application object, the long work runner (QtTest, offscreen).
if(TARGET bread_platform_qt)
  find_package(Qt6 REQUIRED COMPONENTS Core)  # for qt_add_resources in this directory
  bread_add_test(NAME platform_qt_controls_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt/ControlsTest.cpp
    LIBS bread_platform_qt
    LABELS platform window)
  bread_add_test(NAME platform_qt_forms_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt/FormsTest.cpp
    LIBS bread_platform_qt
    LABELS platform window)
  qt_add_resources(platform_qt_forms_test platform_qt_test_layouts
    PREFIX /forms
    BASE ${CMAKE_CURRENT_LIST_DIR}/qt/layouts
    FILES ${CMAKE_CURRENT_LIST_DIR}/qt/layouts/TTestForm.ui)
  bread_add_test(NAME platform_qt_long_work_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt/WindowLongWorkTest.cpp
    LIBS bread_platform_qt
    LABELS platform window)
  # Its own process: it starts the application under a Russian locale.
  bread_add_test(NAME platform_qt_translation_test QTTEST
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qt/TranslationTest.cpp
    LIBS bread_platform_qt
    LABELS platform window)
  foreach(Test platform_qt_controls_test platform_qt_forms_test platform_qt_long_work_test
               platform_qt_translation_test)
    set_target_properties(${Test} PROPERTIES AUTOMOC ON)
  endforeach()
endif()
