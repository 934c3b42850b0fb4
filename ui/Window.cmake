# The main window: TForm1 and its stored layout, compiled into the resources
# as ":/forms/TForm1.ui" (layouts are named after their form's class).
if(TARGET bread_platform_qt)
  find_package(Qt6 REQUIRED COMPONENTS Core)  # for qt_add_resources in this directory
  add_library(bread_ui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Unit1.h
    ${CMAKE_CURRENT_LIST_DIR}/Unit1.cpp
  )
  target_include_directories(bread_ui PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(bread_ui PUBLIC bread_solve bread_platform_qt)
  target_compile_options(bread_ui PRIVATE -Wall -Wextra -Wconversion)

  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/Unit1.ui PROPERTIES QT_RESOURCE_ALIAS TForm1.ui)
  qt_add_resources(bread_ui bread_ui_layouts
    PREFIX /forms
    BASE ${CMAKE_CURRENT_LIST_DIR}
    FILES ${CMAKE_CURRENT_LIST_DIR}/Unit1.ui
  )
endif()
