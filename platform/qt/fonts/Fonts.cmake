# The face that stands in for the layouts' "MS Sans Serif" travels inside the
# program, so a machine without fonts-paratype renders the window just alike.
# Included from platform/qt/CMakeLists.txt once bread_platform_qt exists.
qt_add_resources(BreadFormFontSources ${CMAKE_CURRENT_LIST_DIR}/fonts.qrc)
target_sources(bread_platform_qt PRIVATE ${BreadFormFontSources})
