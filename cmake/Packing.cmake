# Packs the templates (every assets/templates/**/*.yaml) into the JSON that the game builds them from, under
# build/<preset>/share/prismvale/assets/templates with the same relative names: Common/RoundButton.yaml becomes
# Common/RoundButton.json, which the game instantiates as "Common/RoundButton". One build step per template, so only
# the changed ones are packed again. The sanitizer builds pack them too: the tests build real templates.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_TEMPLATE_SOURCE_DIR ${PROJECT_SOURCE_DIR}/assets/templates)
set(PV_TEMPLATE_DIR ${CMAKE_BINARY_DIR}/share/prismvale/assets/templates)

file(GLOB_RECURSE PV_TEMPLATE_SOURCES CONFIGURE_DEPENDS ${PV_TEMPLATE_SOURCE_DIR}/*.yaml)
list(SORT PV_TEMPLATE_SOURCES)
set(PV_TEMPLATES)
foreach(source IN LISTS PV_TEMPLATE_SOURCES)
  file(RELATIVE_PATH name ${PV_TEMPLATE_SOURCE_DIR} ${source})
  string(REGEX REPLACE "\\.yaml$" ".json" name "${name}")
  set(output ${PV_TEMPLATE_DIR}/${name})
  add_custom_command(
    OUTPUT ${output}
    COMMAND prismvale-pack template ${source} ${output}
    DEPENDS ${source} prismvale-pack
    COMMENT "Packing the template ${name}"
    VERBATIM)
  list(APPEND PV_TEMPLATES ${output})
endforeach()

# The game, the driver and every test executable depend on this (tests/CMakeLists.txt), in every preset.
add_custom_target(assets-templates ALL DEPENDS ${PV_TEMPLATES})
foreach(program prismvale prismvale-drive)
  if(TARGET ${program})
    add_dependencies(${program} assets-templates)
  endif()
endforeach()
