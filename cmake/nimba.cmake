# nimba_component(NAME <lib> [DEPS <targets>...] [TEST_DEPS <targets>...] [EXCLUDE <files>...])
#
# One folder, one library: every *.cpp of the folder except *_test.cpp (and the EXCLUDE files)
# goes into the library; the *_test.cpp files form the test program <lib>_tests, registered
# with CTest.
#
# The platform's libraries (folders under platform/) are shared libraries: like the system
# libraries they stand in for, a process holds one copy of each, so the window system, the
# registry and the display connection are the same for the console host and every module it
# loads. The system's own libraries are static and go into the module that uses them.
function(nimba_component)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(_exclude)
  foreach(_f IN LISTS ARG_EXCLUDE)
    list(APPEND _exclude ${CMAKE_CURRENT_SOURCE_DIR}/${_f})
  endforeach()
  set(_kind STATIC)
  if(CMAKE_CURRENT_SOURCE_DIR MATCHES "^${CMAKE_SOURCE_DIR}/platform/")
    set(_kind SHARED)
  endif()
  set(_src)
  set(_tests)
  foreach(_f IN LISTS _all)
    if(_f IN_LIST _exclude)
      continue()
    elseif(_f MATCHES "_test\\.cpp$")
      list(APPEND _tests ${_f})
    else()
      list(APPEND _src ${_f})
    endif()
  endforeach()
  if(_src)
    add_library(${ARG_NAME} ${_kind} ${_src})
    target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPS})
  else()
    # A folder of headers only (or one whose sources are still being written).
    add_library(${ARG_NAME} INTERFACE)
    target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPS})
  endif()
  if(_tests)
    nimba_tests(NAME ${ARG_NAME}_tests SOURCES ${_tests} DEPS ${ARG_NAME} ${ARG_TEST_DEPS})
  endif()
endfunction()

# nimba_tests(NAME <exe> SOURCES <files>... [DEPS <targets>...])
function(nimba_tests)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} nimba_test_support GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "NIMBA_TEST=1")
endfunction()
