# Installation: the game and its manual page; a Debian package through CPack.
include(GNUInstallDirs)
install(TARGETS mistero RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES docs/mistero.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mistero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Mistero a Villa Arcenti developers <mistero@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "murder-mystery board game for the terminal, in Italian")
set(CPACK_PACKAGE_DESCRIPTION "Mistero a Villa Arcenti is a text-mode murder-mystery board game
for one to six players who share one keyboard and one 80x25 colour terminal.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
