# Read by ctest after the discovered frontend tests: points LeakSanitizer at the driver-only
# suppression file for them.
if(horde_tests_frontend_TESTS)
  set_tests_properties(${horde_tests_frontend_TESTS} PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()
# The app suite's windowed script runs load the same drivers.
if(horde_tests_app_TESTS)
  set(horde_app_window_tests ${horde_tests_app_TESTS})
  list(FILTER horde_app_window_tests INCLUDE REGEX "^ScriptWindow\\.")
  if(horde_app_window_tests)
    set_tests_properties(${horde_app_window_tests} PROPERTIES ENVIRONMENT
      "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
  endif()
endif()
