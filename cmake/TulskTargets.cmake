include(GoogleTest)

# A library made of every source below the given folders (so adding a file needs no list edit).
# Usage: tulsk_glob_sources(OUT dir1 [dir2 ...])  (recursive; .cpp, .c and .cc)
function(tulsk_glob_sources out)
  set(files)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.cc ${dir}/*.c)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# tulsk_add_test(NAME SOURCES a.cpp b.cpp LIBS engine ...)
# One GoogleTest program registered with CTest; each TEST becomes a CTest test. The program gets
# the compile definitions TULSK_SOURCE_DIR and TULSK_BINARY_DIR (the project's folders), and runs
# with SDL's dummy audio driver (tests/support/test_environment.cpp sets it before main). In ASan
# builds the tests, and the processes they start, run with the leak suppressions of tests/lsan.supp,
# in TSan builds with the race suppressions of tests/tsan.supp.
function(tulsk_add_test name)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/test_environment.cpp)
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  # Header-only helpers shared by the tests (fixtures, the offscreen director).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    TULSK_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TULSK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests of the engine and the client read its headers: they share its precompiled header.
  set(engine_libs ${T_LIBS})
  list(FILTER engine_libs INCLUDE REGEX "^(engine|engine_changes|platform|client)$")
  if(engine_libs)
    tulsk_reuse_engine_pch(${name})
  endif()
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  # gtest_discover_tests cannot carry a list in ENVIRONMENT: keep to one variable here.
  # intercept_tls_get_addr=0: GCC 12's runtime takes a dynamic TLS block that happens to start 16
  # bytes into a page for an old glibc header and reads a bogus range from before it; the leak
  # check at exit then dies scanning it ("Tracer caught signal 11"). Mesa's driver threads make
  # such blocks, so offscreen tests hit it. Dynamic TLS is only that of loaded libraries: ours
  # is static and still scanned.
  if(TULSK_SANITIZE OR TULSK_FUZZ)
    set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:intercept_tls_get_addr=0")
  elseif(TULSK_TSAN)
    set(env "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp")
  else()
    set(env "SDL_AUDIODRIVER=dummy")
  endif()
  # scripts/test.sh also runs every program whole, once: no test may depend on running alone.
  set_property(GLOBAL APPEND PROPERTY TULSK_TEST_PROGRAMS "$<TARGET_FILE:${name}>|${T_WORKING_DIRECTORY}")
  # NO_PRETTY_VALUES: a CTest name is the program's own test name (parameterised suites name
  # their cases with a name generator), never the printed parameter, which for a structure is a
  # byte dump holding heap addresses that changes from build to build.
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# tulsk_add_fuzzer(NAME SOURCES fuzz.cpp LIBS ...) : only in TULSK_FUZZ builds.
function(tulsk_add_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(TULSK_FUZZ)
    # Every fuzz target runs with the engine's log silenced (tests/support/fuzz_quiet_log.cpp).
    add_executable(${name} ${F_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/fuzz_quiet_log.cpp)
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  endif()
endfunction()

# tulsk_add_bench(NAME SOURCES b.cpp LIBS ...)
function(tulsk_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(TARGET benchmark::benchmark)
    add_executable(${name} ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
endfunction()

# Adds every immediate subfolder of the current folder that has a CMakeLists.txt.
macro(tulsk_add_subfolders)
  file(GLOB _children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _children)
  foreach(_child ${_children})
    if(IS_DIRECTORY ${_child} AND EXISTS ${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# A static library from globbed sources, or an INTERFACE library while the folder is still empty.
# Usage: tulsk_library(NAME DIRS d1 d2 INCLUDES i1 LIBS l1 l2)
function(tulsk_library name)
  cmake_parse_arguments(L "" "" "DIRS;INCLUDES;LIBS;EXCLUDE" ${ARGN})
  tulsk_glob_sources(srcs ${L_DIRS})
  foreach(ex ${L_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${ex}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${L_INCLUDES})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${L_INCLUDES})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# Compiles a target's sources with the engine's precompiled header (TULSK_PCH): for the targets
# whose sources include the engine's headers.
function(tulsk_reuse_engine_pch target)
  if(TULSK_PCH)
    target_precompile_headers(${target} REUSE_FROM engine)
    # The header is compiled as the libraries' code is (-fPIC); a program's code would be -fPIE,
    # which the compiler refuses the header for. -fPIC code links into a program just as well.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fPIC>)
    endif()
  endif()
endfunction()
