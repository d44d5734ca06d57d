# Read by ctest after the discovered frontend tests: points LeakSanitizer at the driver-only
# suppression file for them.
if(horde_tests_frontend_TESTS)
  set_tests_properties(${horde_tests_frontend_TESTS} PROPERTIES ENVIRONMENT
    "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
endif()
