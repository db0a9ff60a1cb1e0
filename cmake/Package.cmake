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
# A build that packs only some pictures (PRISMVALE_CONTENT_PICTURES) lists those of them that are built in, and ships
# the translations with them, so that an offline game there opens what it has.
if(PRISMVALE_PACK_CONTENT OR PRISMVALE_CONTENT_PICTURES)
  set(PV_PACK_BUILTIN ON)
endif()
if(PV_PACK_BUILTIN AND PV_BUILTIN_LIST)
  list(APPEND PV_PACKAGE_ASSETS --text buildin_pic=${PV_BUILTIN_LIST})
  list(APPEND PV_PACKAGE_INPUTS ${PV_BUILTIN_LIST})
endif()
# The translations, for a first start without a network: the content step copies them to builtin/languages/.
if(PV_PACK_BUILTIN AND PV_CATALOGUE)
  foreach(language English ChineseSimplified ChineseTraditional German Spanish Portuguese French Japanese Korean
                   Russian)
    list(APPEND PV_PACKAGE_ASSETS --text language_${language}=${PV_BUILTIN_DIR}/languages/${language}.json)
  endforeach()
  list(APPEND PV_PACKAGE_INPUTS ${PV_CATALOGUE})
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
