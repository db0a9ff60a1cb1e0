# One static library per layer, its sources globbed from its folders so that adding a file needs no edit here.
# A layer's main/ folder holds program entry points, which are not part of the library.
# Layers are linked whole: classes register themselves by name from their own source files (templates make them by
# name), and a linker would otherwise drop a file that no code refers to.

# The given link items, with every layer library wrapped so that it is linked whole.
function(prismvale_whole out)
  set(items)
  foreach(item IN LISTS ARGN)
    if(TARGET ${item})
      get_target_property(type ${item} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND items "$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>")
        continue()
      endif()
    endif()
    list(APPEND items ${item})
  endforeach()
  set(${out} ${items} PARENT_SCOPE)
endfunction()

# LINKS are the layers (and header libraries) that the layer's own headers expose to its users; WRAPS are the
# third-party libraries it wraps, linked privately so that their include folders and definitions stop at the layer:
# a header of theirs included from a layer above does not compile. GLM and fmt reach every layer.
# INCLUDES lists the prefixes of the third-party headers that the layer's files may name (cmake/CheckWrapped.cmake
# checks it before the layer compiles).
function(prismvale_layer name)
  cmake_parse_arguments(LAYER "" "" "DIRS;LINKS;WRAPS;INCLUDES" ${ARGN})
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
  prismvale_whole(links ${LAYER_LINKS})
  target_link_libraries(${name} PUBLIC prismvale_options prismvale_thirdparty_common ${links} PRIVATE ${LAYER_WRAPS})
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  list(JOIN LAYER_INCLUDES "|" allowed)
  add_custom_target(${name}-wrapped-headers
    COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DDIRS=${LAYER_DIRS}" -DLIBRARY=${name}
            "-DALLOWED=${allowed}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckWrapped.cmake
    COMMENT "Checking that ${name} keeps to its own third-party headers" VERBATIM)
  add_dependencies(${name} ${name}-wrapped-headers)
endfunction()

# A test executable made of every .cpp under the given folders of tests/, registered with CTest one test per case.
# Cases whose suite name ends in "Threaded" also run under the thread sanitizer. TIMEOUT gives each case longer than the
# preset's limit (the plays of the whole game).
function(prismvale_tests name)
  cmake_parse_arguments(TESTS "" "TIMEOUT" "DIRS;LINKS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS TESTS_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  # What every test program shares (tests/support).
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp)
  add_executable(${name} ${sources} ${support})
  set_property(GLOBAL APPEND PROPERTY PRISMVALE_TEST_TARGETS ${name})
  prismvale_whole(links ${TESTS_LINKS})
  target_link_libraries(${name} PRIVATE ${links} GTest::gmock GTest::gtest_main)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch.h)
  set(properties ENVIRONMENT "PRISMVALE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(TESTS_TIMEOUT)
    list(APPEND properties TIMEOUT ${TESTS_TIMEOUT})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTIES ${properties})
endfunction()

# A program whose entry point is <layer>/main/<name>.cpp.
function(prismvale_program name source)
  cmake_parse_arguments(PROGRAM "" "" "LINKS" ${ARGN})
  if(EXISTS ${PROJECT_SOURCE_DIR}/${source})
    add_executable(${name} ${PROJECT_SOURCE_DIR}/${source})
    prismvale_whole(links ${PROGRAM_LINKS})
    target_link_libraries(${name} PRIVATE ${links})
  endif()
endfunction()
