# Packs the default asset package that is built into the game (prismvale-pack package) into
# build/<preset>/share/prismvale/packages: DefaultPackage/ (version, manifest, one scrambled bundle) and the list of
# built-in files. It holds the configuration tables and, when the pictures are packed, the built-in picture list; the
# game's boot waits for it before anything loads from it. Included after Content.cmake, whose built-in list it packs.

if(NOT TARGET prismvale-pack OR NOT TARGET assets-sounds-tables)
  return()
endif()

set(PV_PACKAGE_ROOT ${CMAKE_BINARY_DIR}/share/prismvale/packages)
set(PV_DEFAULT_PACKAGE ${PV_PACKAGE_ROOT}/DefaultPackage/DefaultPackage.bundle)
set(PV_TABLE_DIR ${CMAKE_BINARY_DIR}/share/prismvale/assets/tables)

set(PV_PACKAGE_ASSETS)
set(PV_PACKAGE_INPUTS)
foreach(table quotelist language)
  list(APPEND PV_PACKAGE_ASSETS --bytes ${table}=${PV_TABLE_DIR}/${table}.bytes)
  list(APPEND PV_PACKAGE_INPUTS ${PV_TABLE_DIR}/${table}.bytes)
endforeach()
if(PRISMVALE_PACK_CONTENT AND PV_BUILTIN_LIST)
  list(APPEND PV_PACKAGE_ASSETS --text buildin_pic=${PV_BUILTIN_LIST})
  list(APPEND PV_PACKAGE_INPUTS ${PV_BUILTIN_LIST})
endif()

add_custom_command(
  OUTPUT ${PV_DEFAULT_PACKAGE} ${PV_PACKAGE_ROOT}/BuildinFileManifest.json
  COMMAND prismvale-pack package ${PV_PACKAGE_ROOT} DefaultPackage 1 ${PV_PACKAGE_ASSETS}
  DEPENDS ${PV_PACKAGE_INPUTS} prismvale-pack
  COMMENT "Packing the default asset package"
  VERBATIM)
add_custom_target(assets-default-package ALL DEPENDS ${PV_DEFAULT_PACKAGE})
# The tables come from the assets folder's own step.
add_dependencies(assets-default-package assets-sounds-tables)
foreach(program prismvale prismvale-drive)
  if(TARGET ${program})
    add_dependencies(${program} assets-default-package)
  endif()
endforeach()
