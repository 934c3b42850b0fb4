include_guard(GLOBAL)
# bread_qt_test_environment(<test>): what a Qt test needs besides the offscreen
# platform. Under the sanitizers, leaks that Qt's system libraries keep for the
# whole process (fontconfig's caches, say) are not ours: they are suppressed
# by name, and any leak of our own still fails the test.
function(bread_qt_test_environment Test)
  set_property(TEST ${Test} APPEND PROPERTY ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lsan.supp:print_suppressions=0"
    "QT_QPA_PLATFORM=offscreen")
endfunction()
