# Draws the built-in images (prismvale-pack image, from the SVG sources under assets/images) into
# build/<preset>/share/prismvale/assets at the sizes the game uses them.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_IMAGE_DIR ${CMAKE_BINARY_DIR}/share/prismvale/assets)
set(PV_IMAGES)
# name, width, height
foreach(entry "shuiyin;240;64")
  list(GET entry 0 name)
  list(GET entry 1 width)
  list(GET entry 2 height)
  set(output ${PV_IMAGE_DIR}/${name}.png)
  add_custom_command(
    OUTPUT ${output}
    # The SVG and font libraries are not built with the sanitizers: in a sanitized build their own threads and caches
    # would be reported as faults of the packer.
    COMMAND ${CMAKE_COMMAND} -E env TSAN_OPTIONS=report_bugs=0 ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:prismvale-pack>
            image ${PROJECT_SOURCE_DIR}/assets/images/${name}.svg ${output} --width ${width} --height ${height}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/images/${name}.svg prismvale-pack
    COMMENT "Drawing the image ${name}"
    VERBATIM)
  list(APPEND PV_IMAGES ${output})
endforeach()

add_custom_target(assets-images ALL DEPENDS ${PV_IMAGES})
foreach(program prismvale prismvale-drive)
  if(TARGET ${program})
    add_dependencies(${program} assets-images)
  endif()
endforeach()
