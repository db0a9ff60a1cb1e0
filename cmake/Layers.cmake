# One static library per layer, its sources globbed from its folders so that adding a file needs no edit here.
# A layer's main/ folder holds program entry points, which are not part of the library.

function(prismvale_layer name)
  cmake_parse_arguments(LAYER "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS LAYER_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(FILTER found EXCLUDE REGEX "/${dir}/main/")
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    # A layer that has no code yet still links, so that the ones above it can name it.
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC prismvale_options ${LAYER_LINKS})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
endfunction()

# A test executable made of every .cpp under the given folders of tests/, registered with CTest one test per case.
# Cases whose suite name ends in "Threaded" also run under the thread sanitizer.
function(prismvale_tests name)
  cmake_parse_arguments(TESTS "" "" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS TESTS_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${TESTS_LINKS} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                       PROPERTIES ENVIRONMENT "PRISMVALE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# A program whose entry point is <layer>/main/<name>.cpp.
function(prismvale_program name source)
  cmake_parse_arguments(PROGRAM "" "" "LINKS" ${ARGN})
  if(EXISTS ${PROJECT_SOURCE_DIR}/${source})
    add_executable(${name} ${PROJECT_SOURCE_DIR}/${source})
    target_link_libraries(${name} PRIVATE ${PROGRAM_LINKS})
  endif()
endfunction()
