# cmake --install puts what a player runs into the usual places (GNUInstallDirs): the game and its stand-alone
# content server in bin/, stripped; beside them share/prismvale with the packed assets, templates, built-in pictures
# and server content of the build and the shaders of the source tree (the programs find it as ../share/prismvale);
# and the desktop's entry, icons, metainfo and manual pages. The packer and the driver are tools of the build and
# stay out. `cpack -G DEB` in the build folder makes a Debian package of the same files.

include(GNUInstallDirs)

set(PV_INSTALLED_PROGRAMS)
foreach(program prismvale prismvale-server)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    list(APPEND PV_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()
# The build keeps compressed debug information in the programs, which a player has no use for: a third of their size.
option(PRISMVALE_INSTALL_STRIP "Strip the installed programs" ON)
find_program(PRISMVALE_STRIP NAMES llvm-strip-19 llvm-strip strip)
if(PRISMVALE_INSTALL_STRIP AND PRISMVALE_STRIP)
  foreach(program IN LISTS PV_INSTALLED_PROGRAMS)
    install(CODE "execute_process(COMMAND ${PRISMVALE_STRIP} --strip-all
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")")
  endforeach()
endif()

# The packer's own records of what it packed are not served.
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/prismvale/ DESTINATION ${CMAKE_INSTALL_DATADIR}/prismvale
        REGEX "/content/records$" EXCLUDE)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/shaders/ DESTINATION ${CMAKE_INSTALL_DATADIR}/prismvale/shaders)

set(PV_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
install(FILES ${PV_PACKAGING}/prismvale.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PV_PACKAGING}/prismvale.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/share/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons OPTIONAL)
install(FILES ${PV_PACKAGING}/prismvale.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PV_PACKAGING}/prismvale.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
if(TARGET prismvale-server)
  install(FILES ${PV_PACKAGING}/prismvale-server.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE ${PV_PACKAGING}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/prismvale)

# The Debian package: its library dependencies come from dpkg-shlibdeps (dpkg-dev); the fonts the text is drawn in,
# the GL ES driver and xdg-utils (links and sharing) are named here, since no library links them.
set(CPACK_PACKAGE_NAME prismvale)
set(CPACK_PACKAGE_VENDOR "The Prismvale developers")
set(CPACK_PACKAGE_CONTACT "The Prismvale developers <prismvale@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "colour-by-number painting game")
set(CPACK_PACKAGE_DESCRIPTION "Pick a picture, choose a colour and tap the numbered rooms until the whole picture \
is painted; watch the time-lapse and share it. The game brings its own pictures and content server.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-quicksand, fonts-inter, fonts-wqy-microhei, fonts-material-design-icons-iconfont, libegl-mesa0, libgl1-mesa-dri, xdg-utils")
# The message box of a failed start draws with the X server's core fonts, which a desktop without them lacks.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_GENERATOR DEB)
include(CPack)
