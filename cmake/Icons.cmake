# Draws the game's icon (packaging/prismvale.svg) with prismvale-pack: share/prismvale/icon.png, which the window
# shows, and the sizes of the desktop's icon theme under build/<preset>/share/icons/hicolor, which are installed.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/prismvale.svg)
set(PV_WINDOW_ICON ${CMAKE_BINARY_DIR}/share/prismvale/icon.png)
set(PV_ICON_SIZES 16 24 32 48 64 128 256 512)
set(PV_ICONS)
foreach(size IN LISTS PV_ICON_SIZES)
  set(output ${CMAKE_BINARY_DIR}/share/icons/hicolor/${size}x${size}/apps/prismvale.png)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env TSAN_OPTIONS=report_bugs=0 ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:prismvale-pack>
            image ${PV_ICON_SOURCE} ${output} --width ${size} --height ${size}
    DEPENDS ${PV_ICON_SOURCE} prismvale-pack
    COMMENT "Drawing the ${size} pixel icon"
    VERBATIM)
  list(APPEND PV_ICONS ${output})
endforeach()
add_custom_command(
  OUTPUT ${PV_WINDOW_ICON}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/share/icons/hicolor/256x256/apps/prismvale.png ${PV_WINDOW_ICON}
  DEPENDS ${CMAKE_BINARY_DIR}/share/icons/hicolor/256x256/apps/prismvale.png
  VERBATIM)

add_custom_target(assets-icons ALL DEPENDS ${PV_ICONS} ${PV_WINDOW_ICON})
if(TARGET prismvale)
  add_dependencies(prismvale assets-icons)
endif()
