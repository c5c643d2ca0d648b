# Lists the build's tests (ctest -N) and fails on any name that carries a printed parameter or
# ends in a bare case number ("/3", "/case3").
# Usage: cmake -DCTEST=<ctest> -DBUILD=<build folder> -P check_test_names.cmake
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest -N failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(count 0)
set(bad "")
foreach(line IN LISTS lines)
  if(line MATCHES "Test +#[0-9]+: (.*)$")
    set(name "${CMAKE_MATCH_1}")
    math(EXPR count "${count} + 1")
    if(name MATCHES "GetParam|TypeParam|#|[<> ]|/([Cc]ase)?[0-9]+$")
      string(APPEND bad "  ${name}\n")
    endif()
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "ctest -N listed no tests:\n${listing}")
endif()
if(bad)
  message(FATAL_ERROR "test names with a printed parameter or a bare case number (give the "
                      "suite a name generator):\n${bad}")
endif()
message(STATUS "${count} test names, all readable")
