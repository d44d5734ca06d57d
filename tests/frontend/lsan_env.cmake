# Read by ctest after the discovered frontend tests: points LeakSanitizer at the driver-only
# suppression file for them.
if(horde_tests_frontend_TESTS)
  set_tests_properties(${horde_tests_frontend_TESTS} PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()
# The app suite's windowed script runs load the same drivers.
if(horde_tests_app_TESTS)
  set(horde_app_window_tests ${horde_tests_app_TESTS})
  list(FILTER horde_app_window_tests INCLUDE REGEX "^(ScriptWindow|ReplayWindow)\\.")
  # Their exit-time leak check is off: GCC 12's LeakSanitizer crashes ("Tracer caught signal
  # 11") walking the main thread's dynamic TLS once the GL driver has been loaded and unloaded
  # in this binary, whatever the test did. AddressSanitizer stays on, and the frontend suite
  # leak-checks the same window code.
  if(horde_app_window_tests)
    set_tests_properties(${horde_app_window_tests} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=0;LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
  endif()
endif()
