# Run by ctest (a TEST_INCLUDE_FILES script): declares a test program's cases as CTest tests, up to
# OLVY_TEST_GROUP cases in the program's order per test, so a run pays one program start (Qt, the
# sanitizer runtime) per group instead of per case. A test's name is its GoogleTest filter, so a
# failure names the cases to rerun and -R still selects a case by name. Parameterised cases, long
# by their nature, stay one per test, as do the cases of the suites OLVY_TEST_ALONE names (cases of
# several seconds each under the sanitizers, which together would pass the time a test may take);
# these start first.
# In: OLVY_TEST_EXE, OLVY_TEST_GROUP, OLVY_TEST_ALONE, OLVY_TEST_DIR, OLVY_TEST_PROPERTIES.

get_filename_component(exe_name "${OLVY_TEST_EXE}" NAME)
if(NOT EXISTS "${OLVY_TEST_EXE}")
  add_test("${exe_name}_NOT_BUILT" "${exe_name}_NOT_BUILT")
  return()
endif()

# The listing is kept beside the program until the program changes.
set(listing "${OLVY_TEST_EXE}.cases")
if("${OLVY_TEST_EXE}" IS_NEWER_THAN "${listing}")
  execute_process(COMMAND "${OLVY_TEST_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${OLVY_TEST_DIR}" TIMEOUT 60
                  OUTPUT_VARIABLE output RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    # A program that cannot list its cases becomes one failing test rather than none.
    add_test("${exe_name}.list" "${OLVY_TEST_EXE}" --gtest_list_tests)
    set_tests_properties("${exe_name}.list" PROPERTIES WORKING_DIRECTORY "${OLVY_TEST_DIR}")
    return()
  endif()
  file(WRITE "${listing}" "${output}")
endif()
file(STRINGS "${listing}" lines)

set(suite "")
set(group "")
set(count 0)
set(tests "")
set(long_tests "")
macro(olvy_flush_group)
  if(count GREATER 0)
    list(JOIN group ":" filter)
    add_test("${filter}" "${OLVY_TEST_EXE}" "--gtest_filter=${filter}")
    list(APPEND tests "${filter}")
    set(group "")
    set(count 0)
  endif()
endmacro()

foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*" "" line "${line}")
  if(line MATCHES "^([^ ].*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^  (.+)$")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^DISABLED_" OR suite MATCHES "^DISABLED_")
      continue()
    endif()
    if(suite MATCHES "/" OR name MATCHES "/" OR suite MATCHES "^(${OLVY_TEST_ALONE})$")
      olvy_flush_group()
      set(group "${suite}.${name}")
      set(count 1)
      olvy_flush_group()
      list(APPEND long_tests "${suite}.${name}")
    else()
      list(APPEND group "${suite}.${name}")
      math(EXPR count "${count} + 1")
      if(count GREATER_EQUAL OLVY_TEST_GROUP)
        olvy_flush_group()
      endif()
    endif()
  endif()
endforeach()
olvy_flush_group()

if(tests)
  set_tests_properties(${tests} PROPERTIES WORKING_DIRECTORY "${OLVY_TEST_DIR}" ${OLVY_TEST_PROPERTIES})
endif()
# The cases that run alone start first: short tests then fill both cores to the end, where the
# last long case would otherwise run on one. Times of an earlier run in the tree come first.
if(long_tests)
  set_tests_properties(${long_tests} PROPERTIES COST 100)
endif()
