# Makes the built-in sounds (synthesised by prismvale-pack) and the configuration tables (from their JSON sources
# under assets/tables, in the binary form the game loads) into build/<preset>/share/prismvale/assets: Sound/ and
# tables/.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_ASSET_DIR ${CMAKE_BINARY_DIR}/share/prismvale/assets)

set(PV_SOUND_DIR ${PV_ASSET_DIR}/Sound)
set(PV_SOUNDS)
foreach(name AMB_Prismvale_Rain AMB_Prismvale_Forest UI_Prismvale_CompleteNumber UI_Prismvale_CompletePic
             UI_Click_Button)
  list(APPEND PV_SOUNDS ${PV_SOUND_DIR}/${name}.wav)
endforeach()
add_custom_command(
  OUTPUT ${PV_SOUNDS}
  COMMAND prismvale-pack sounds ${PV_SOUND_DIR}
  DEPENDS prismvale-pack
  COMMENT "Synthesising the built-in sounds"
  VERBATIM)

set(PV_TABLES)
foreach(table quotelist language)
  set(output ${PV_ASSET_DIR}/tables/${table}.bytes)
  add_custom_command(
    OUTPUT ${output}
    COMMAND prismvale-pack table ${PROJECT_SOURCE_DIR}/assets/tables/${table}.json ${output}
    DEPENDS ${PROJECT_SOURCE_DIR}/assets/tables/${table}.json prismvale-pack
    COMMENT "Packing the table ${table}"
    VERBATIM)
  list(APPEND PV_TABLES ${output})
endforeach()

if(PRISMVALE_PACK_CONTENT)
  set(PV_SOUNDS_ALL ALL)
endif()
add_custom_target(assets-sounds-tables ${PV_SOUNDS_ALL} DEPENDS ${PV_SOUNDS} ${PV_TABLES})
