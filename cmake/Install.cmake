# cmake --install gives a game that runs from anywhere: programs in bin/, packed assets and content in share/prismvale.
foreach(program prismvale prismvale-server prismvale-pack prismvale-drive)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION bin)
  endif()
endforeach()
