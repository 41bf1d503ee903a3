# Writes a CTest file that runs a GoogleTest program in groups: the tests of one suite
# together, at most GROUP_SIZE of them per process. Starting a test program (Qt, fonts,
# the program's statics) costs about 0.35 s of CPU, which one process per test paid
# 1,500 times; a group keeps a failure's output short and a slow suite within the
# per-test timeout.
#   cmake -D TEST_EXECUTABLE=... -D CTEST_FILE=... -D GROUP_SIZE=8
#         -D WORKING_DIRECTORY=... -D TEST_ENVIRONMENT=a=1,b=2 -P gtest_groups.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing
  RESULT_VARIABLE result
  TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${TEST_EXECUTABLE} failed (${result}):\n${listing}")
endif()

# Parameter values printed after '#' may hold list separators and brackets: keep
# them out of CMake's list handling.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "[" "" listing "${listing}")
string(REPLACE "]" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")

string(REPLACE "," ";" environment "${TEST_ENVIRONMENT}")
set(script "# Generated from ${TEST_EXECUTABLE}'s test list.\n")
set(suite "")
set(members "")
set(count 0)
set(part 0)
set(all_listed TRUE)

macro(zk_flush_group)
  if(members)
    if(all_listed AND part EQUAL 0)
      set(filter "${suite}.*")
      set(name "${suite}")
    else()
      string(JOIN ":" filter ${members})
      math(EXPR shown "${part} + 1")
      set(name "${suite}#${shown}")
    endif()
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
      " ENVIRONMENT [==[${environment}]==])\n")
    math(EXPR part "${part} + 1")
  endif()
  set(members "")
  set(count 0)
endmacro()

foreach(line IN LISTS lines)
  string(REGEX REPLACE " *#.*$" "" line "${line}")
  if(line MATCHES "^([^ ]+)\\.$")
    zk_flush_group()
    set(suite "${CMAKE_MATCH_1}")
    set(part 0)
    # A suite that fills more than one group names its tests one by one.
    set(all_listed TRUE)
    set(suite_disabled FALSE)
    if(suite MATCHES "(^|/)DISABLED_")
      set(suite_disabled TRUE)
    endif()
  elseif(line MATCHES "^  ([^ ]+)$" AND suite)
    set(test "${CMAKE_MATCH_1}")
    if(suite_disabled OR test MATCHES "^DISABLED_")
      continue()
    endif()
    list(APPEND members "${suite}.${test}")
    math(EXPR count "${count} + 1")
    if(count GREATER_EQUAL GROUP_SIZE)
      set(all_listed FALSE)
      zk_flush_group()
    endif()
  endif()
endforeach()
zk_flush_group()

file(WRITE "${CTEST_FILE}" "${script}")
