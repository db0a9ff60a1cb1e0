# Packs every picture source under content/art (one .yaml record each; drawings are the .svg files they name) into
# build/<preset>/share/prismvale: content/cdn/pictures/<id>/ (package and thumbnails, as content/README.md lays the
# served folder out), content/records/<id>.json (what the picture is, for the catalogue), and builtin/ (the pictures
# that ship inside the game: ImageDatas/<id>.npic, ImagePic/<id>.bytes and the list buildin_pic.json).
# Each picture is one build step, so Ninja packs them in parallel and again only when its sources or the code that
# makes a package change: the packer's own sources, the image codecs and the package writer, not every change of the
# engine that the packer links (the tool is still built first).

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_SHARE_DIR ${CMAKE_BINARY_DIR}/share/prismvale)
set(PV_CONTENT_DIR ${PV_SHARE_DIR}/content)
set(PV_RECORD_DIR ${PV_CONTENT_DIR}/records)
set(PV_BUILTIN_DIR ${PV_SHARE_DIR}/builtin)
set(PV_DEPFILE_DIR ${CMAKE_BINARY_DIR}/content-deps)

file(GLOB_RECURSE PV_PICTURE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/art/*.yaml)
# A picture's own parts (its animated scene, its skeletons) are named <id>.<part>.yaml and are not pictures.
list(FILTER PV_PICTURE_SOURCES EXCLUDE REGEX "/[^/]+\\.[^/]+\\.yaml$")
# A build may pack only some pictures: the sanitizer builds pack the few built-in ones that their plays open.
set(PRISMVALE_CONTENT_PICTURES "" CACHE STRING "The ids of the pictures to pack (all when empty)")
if(PRISMVALE_CONTENT_PICTURES)
  list(JOIN PRISMVALE_CONTENT_PICTURES "|" PV_PICTURE_IDS)
  list(FILTER PV_PICTURE_SOURCES INCLUDE REGEX "/(${PV_PICTURE_IDS})\\.yaml$")
endif()
file(GLOB_RECURSE PV_PACKER_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/pack/*.cpp
     ${PROJECT_SOURCE_DIR}/tools/pack/*.h ${PROJECT_SOURCE_DIR}/engine/media/Image*.cpp
     ${PROJECT_SOURCE_DIR}/engine/core/Compression.cpp ${PROJECT_SOURCE_DIR}/engine/core/Zip.cpp
     ${PROJECT_SOURCE_DIR}/game/paint/package/*.cpp)
# The packer's commands that make no picture (sheets, near-twins, sounds, videos, tables, the catalogue) do not pack the
# pictures again when they change.
list(FILTER PV_PACKER_SOURCES EXCLUDE REGEX
     "/tools/pack/((Sheet|Twins|Sounds|EndingFrames|Videos|Template|Package|Content|BuiltinList)Command\\.cpp|Likeness\\.(cpp|h)|SoundSynth\\.(cpp|h)|main/)")
list(SORT PV_PICTURE_SOURCES)
set(PV_PACKAGES)
set(PV_RECORDS)
foreach(source IN LISTS PV_PICTURE_SOURCES)
  get_filename_component(id ${source} NAME_WE)
  set(folder ${PV_CONTENT_DIR}/cdn/pictures/${id})
  set(package ${folder}/${id}.npic)
  set(record ${PV_RECORD_DIR}/${id}.json)
  add_custom_command(
    OUTPUT ${package} ${record}
    COMMAND prismvale-pack picture ${source} ${package} --thumbnails ${folder} --record ${record}
            --builtin ${PV_BUILTIN_DIR} --depfile ${PV_DEPFILE_DIR}/${id}.d --quiet
    DEPENDS ${source} ${PV_PACKER_SOURCES}
    DEPFILE ${PV_DEPFILE_DIR}/${id}.d
    COMMENT "Packing picture ${id}"
    VERBATIM)
  list(APPEND PV_PACKAGES ${package})
  list(APPEND PV_RECORDS ${record})
endforeach()

set(PV_PICTURE_IDS_ART)
foreach(source IN LISTS PV_PICTURE_SOURCES)
  get_filename_component(id ${source} NAME_WE)
  list(APPEND PV_PICTURE_IDS_ART ${id})
endforeach()

# The clip-art drawings of content/drawings.txt, one build step each like the pictures above. A step always writes
# the picture's record, which says when the drawing was left out (the packer prints one line naming it), so the
# build goes on and packs it again only when the drawing, its line of the list or the packer changes.
set(PRISMVALE_CLIPART_DIR /usr/share/openclipart/svg CACHE PATH "The clip-art drawings content/drawings.txt names")
set(PV_DRAWING_LIST ${PROJECT_SOURCE_DIR}/content/drawings.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PV_DRAWING_LIST})
file(STRINGS ${PV_DRAWING_LIST} PV_DRAWING_LINES REGEX "^[a-z0-9_]")
foreach(line IN LISTS PV_DRAWING_LINES)
  string(REGEX MATCHALL "[^ \t]+" fields "${line}")
  list(LENGTH fields count)
  if(count LESS 3)
    message(FATAL_ERROR "content/drawings.txt: '${line}' needs an id, a drawing and categories")
  endif()
  list(GET fields 0 id)
  if(id IN_LIST PV_PICTURE_IDS_ART)
    message(FATAL_ERROR "content/drawings.txt: ${id} is also a picture under content/art")
  endif()
  list(GET fields 1 drawing)
  list(GET fields 2 categories)
  if(PRISMVALE_CONTENT_PICTURES AND NOT id IN_LIST PRISMVALE_CONTENT_PICTURES)
    continue()
  endif()
  string(REPLACE "," ";" categories "${categories}")
  list(GET categories 0 category)
  set(flags)
  if("builtin" IN_LIST fields)
    list(APPEND flags --builtin-picture)
  endif()
  if("locked" IN_LIST fields)
    list(APPEND flags --locked)
  endif()
  foreach(field IN LISTS fields)
    if(field MATCHES "^setting=(.+)$")
      list(APPEND flags --setting ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(source ${PRISMVALE_CLIPART_DIR}/${drawing})
  set(folder ${PV_CONTENT_DIR}/cdn/pictures/${id})
  set(record ${PV_RECORD_DIR}/${id}.json)
  add_custom_command(
    OUTPUT ${record}
    COMMAND prismvale-pack drawing ${source} ${folder}/${id}.npic --id ${id} --category ${category} ${flags}
            --thumbnails ${folder} --record ${record} --builtin ${PV_BUILTIN_DIR} --quiet
    DEPENDS ${source} ${PV_PACKER_SOURCES}
    COMMENT "Packing drawing ${id}"
    VERBATIM)
  list(APPEND PV_RECORDS ${record})
endforeach()

# What an earlier build packed for a picture that is no longer a source goes, so that the served folder and the
# game's built-in pictures hold exactly what the sources name.
set(PV_PICTURE_IDS_NOW)
foreach(record IN LISTS PV_RECORDS)
  get_filename_component(id ${record} NAME_WE)
  list(APPEND PV_PICTURE_IDS_NOW ${id})
endforeach()
file(GLOB PV_PACKED_FOLDERS LIST_DIRECTORIES true ${PV_CONTENT_DIR}/cdn/pictures/*)
file(GLOB PV_PACKED_RECORDS ${PV_RECORD_DIR}/*.json)
file(GLOB PV_PACKED_BUILTINS ${PV_BUILTIN_DIR}/ImageDatas/*.npic ${PV_BUILTIN_DIR}/ImagePic/*.bytes)
foreach(packed IN LISTS PV_PACKED_FOLDERS PV_PACKED_RECORDS PV_PACKED_BUILTINS)
  get_filename_component(id ${packed} NAME_WE)
  if(NOT id IN_LIST PV_PICTURE_IDS_NOW)
    file(REMOVE_RECURSE ${packed})
  endif()
endforeach()

set(PV_BUILTIN_LIST ${PV_BUILTIN_DIR}/buildin_pic.json)
add_custom_command(
  OUTPUT ${PV_BUILTIN_LIST}
  COMMAND prismvale-pack builtin-list ${PV_BUILTIN_LIST} ${PV_RECORDS}
  DEPENDS ${PV_RECORDS} prismvale-pack
  COMMENT "Listing the built-in pictures"
  VERBATIM)

# Then the catalogue (with the md5 of every packed file), the remote settings, the translations (also copied to
# builtin/languages/) and the pages.
file(GLOB_RECURSE PV_CONTENT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*.json
     ${PROJECT_SOURCE_DIR}/content/topic/*.html)
set(PV_CATALOGUE ${PV_CONTENT_DIR}/api/catalogue.json)
add_custom_command(
  OUTPUT ${PV_CATALOGUE}
  COMMAND prismvale-pack content ${PROJECT_SOURCE_DIR}/content ${PV_CONTENT_DIR} --drawings ${PV_DRAWING_LIST}
          --quiet
  # The game ships the translations too, for a first start without a network.
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PV_CONTENT_DIR}/api/languages ${PV_BUILTIN_DIR}/languages
  DEPENDS ${PV_CONTENT_SOURCES} ${PV_DRAWING_LIST} ${PV_PACKAGES} ${PV_RECORDS} prismvale-pack
  BYPRODUCTS ${PV_CONTENT_DIR}/cdn/credits.txt
  COMMENT "Packing the catalogue, settings, translations and credits"
  VERBATIM)

file(MAKE_DIRECTORY ${PV_DEPFILE_DIR})
# The sanitizer builds test code, not content: they pack it only on request (cmake --build ... --target content-pictures).
if(PRISMVALE_PACK_CONTENT)
  set(PV_CONTENT_ALL ALL)
endif()
add_custom_target(content-pictures ${PV_CONTENT_ALL} DEPENDS ${PV_PACKAGES} ${PV_BUILTIN_LIST} ${PV_CATALOGUE})
