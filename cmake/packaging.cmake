# What `cmake --install` lays out besides the programs, and the Debian package made from it.
include(GNUInstallDirs)

set(zp_share "${CMAKE_INSTALL_DATADIR}/zentra-pulse")
install(DIRECTORY docs/help/ DESTINATION "${zp_share}/help")
# The manual shows screenshots from ../screenshots, as in the source tree: install the ones it
# names, so a new picture in the manual needs no edit here.
file(GLOB zp_manual_pages CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/docs/help/*.html")
foreach(page ${zp_manual_pages})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${page}")
  file(READ "${page}" text)
  string(REGEX MATCHALL "\\.\\./screenshots/[^\"]+" pictures "${text}")
  if(pictures)
    list(TRANSFORM pictures REPLACE "^\\.\\./" "docs/")
    install(FILES ${pictures} DESTINATION "${zp_share}/screenshots")
  endif()
endforeach()
# The analyzer maps: the shipped dialect of the simulated analyzer, a start for a lab's own.
install(DIRECTORY share/zentra-pulse/maps DESTINATION "${zp_share}")
# Without the window program a desktop entry would start nothing.
if(TARGET zentra-pulse)
  install(FILES share/applications/zentra-pulse.desktop
          DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES share/icons/hicolor/scalable/apps/zentra-pulse.svg
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zentra-pulse)
set(CPACK_PACKAGE_VENDOR "Zentra Pulse developers")
set(CPACK_PACKAGE_CONTACT "Zentra Pulse developers <zentra-pulse@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "pulsed RF measurement setup for vector network analyzers")
set(CPACK_PACKAGE_DESCRIPTION
    "Zentra Pulse calculates a consistent pulse timing (PRF, IF bandwidth,
widths and delays), applies it to a vector network analyzer and to external
pulse generators (raw SCPI sockets, VXI-11, GPIB), measures pulse profiles
and saves whole setups. A simulated bench lets everything be tried without
instruments.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
