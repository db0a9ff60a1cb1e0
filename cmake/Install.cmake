# cmake --install gives a game that runs from anywhere: programs in bin/, and beside them share/prismvale with the
# packed assets, templates, built-in pictures and server content of the build, and the shaders from the source tree.
# A program that was not built (scripts/run builds only the game) is left out.
foreach(program prismvale prismvale-server prismvale-pack prismvale-drive)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin OPTIONAL)
  endif()
endforeach()
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/prismvale/ DESTINATION share/prismvale)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/shaders/ DESTINATION share/prismvale/shaders)
