# nv_add_test_suite(<prefix> <target> SOURCES ... LIBS ... [TIMEOUT seconds] [COST seconds])
# One test executable per folder; every test is registered in CTest as "<prefix>.<Suite>.<Name>".
# TIMEOUT replaces the presets' limit for each of its tests (whole app processes launched many times).
# COST is about how long each of its tests runs: CTest starts the costliest first, so long tests do
# not begin last on a fresh tree, which has no times from an earlier run yet.
function(nv_add_test_suite prefix target)
  cmake_parse_arguments(ARG "" "TIMEOUT;COST" "SOURCES;LIBS" ${ARGN})
  set(scheduling)
  if(ARG_TIMEOUT)
    list(APPEND scheduling TIMEOUT ${ARG_TIMEOUT})
  endif()
  if(ARG_COST)
    list(APPEND scheduling COST ${ARG_COST})
  endif()
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${target}
    TEST_PREFIX "${prefix}."
    DISCOVERY_MODE PRE_TEST
    # Listing a sanitized test program can take far longer than the default 5 s on a busy machine.
    DISCOVERY_TIMEOUT 120
    # No test reads the sample media of the user's cache: a test that serves media makes it in the
    # build tree (tests/support/SampleMedia.h), so the suite passes the same on a machine that never ran the demo.
    PROPERTIES ENVIRONMENT "NV_SOURCE_DIR=${PROJECT_SOURCE_DIR};NURRIVIDEO_MEDIA=${PROJECT_BINARY_DIR}/tests/no-media"
    ${scheduling})
endfunction()
