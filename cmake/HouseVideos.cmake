# Makes the house videos (prismvale-pack videos): the built-in one with the videos' configuration into
# build/<preset>/share/prismvale/assets/Builtin/InnerVideo, the one the server offers into
# content/cdn/hva/1.0/inner_reward_ads.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_HOUSE_BUILTIN_DIR ${CMAKE_BINARY_DIR}/share/prismvale/assets/Builtin/InnerVideo)
set(PV_HOUSE_CDN_DIR ${CMAKE_BINARY_DIR}/share/prismvale/content/cdn/hva/1.0/inner_reward_ads)
set(PV_HOUSE_VIDEOS ${PV_HOUSE_BUILTIN_DIR}/config.json ${PV_HOUSE_BUILTIN_DIR}/tiles_01.mp4
                    ${PV_HOUSE_CDN_DIR}/stitch_01.mp4)
add_custom_command(
  OUTPUT ${PV_HOUSE_VIDEOS}
  COMMAND prismvale-pack videos ${PROJECT_SOURCE_DIR}/content/settings.json ${PV_HOUSE_BUILTIN_DIR} ${PV_HOUSE_CDN_DIR}
  DEPENDS ${PROJECT_SOURCE_DIR}/content/settings.json prismvale-pack
  COMMENT "Making the house videos"
  VERBATIM)

if(PRISMVALE_PACK_CONTENT)
  set(PV_HOUSE_ALL ALL)
endif()
add_custom_target(content-house-videos ${PV_HOUSE_ALL} DEPENDS ${PV_HOUSE_VIDEOS})
