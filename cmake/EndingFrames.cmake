# Makes the pack of video ending frames (prismvale-pack ending-frames) that the server offers in
# content/cdn/hva/1.0/ending_frames.

if(NOT TARGET prismvale-pack)
  return()
endif()

set(PV_ENDING_FRAMES ${CMAKE_BINARY_DIR}/share/prismvale/content/cdn/hva/1.0/ending_frames/endingFrames3)
add_custom_command(
  OUTPUT ${PV_ENDING_FRAMES}
  COMMAND prismvale-pack ending-frames ${PV_ENDING_FRAMES}
  DEPENDS prismvale-pack
  COMMENT "Making the video ending frames"
  VERBATIM)

if(PRISMVALE_PACK_CONTENT)
  set(PV_ENDING_ALL ALL)
endif()
add_custom_target(content-ending-frames ${PV_ENDING_ALL} DEPENDS ${PV_ENDING_FRAMES})
