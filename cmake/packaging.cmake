# Installation and the Debian package (CPack), laid out as Debian's policy asks of games:
# the program in games/, the manual page and the changelog compressed, a machine-readable
# copyright file (the game's licence and the font's), the desktop entry, the icons and the
# AppStream entry. The files themselves live in packaging/.
include(GNUInstallDirs)

set(MISTERO_PACKAGING ${PROJECT_SOURCE_DIR}/packaging)
set(MISTERO_APP_ID io.github.mistero)

# The changelog's newest entry gives the package's version and its maintainer, so the two
# cannot drift apart; a release without an entry of its own stops the configuration.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${MISTERO_PACKAGING}/changelog)
file(READ ${MISTERO_PACKAGING}/changelog changelog)
if(NOT changelog MATCHES "^mistero \\(([^)]+)\\) ")
    message(FATAL_ERROR "packaging/changelog does not start with an entry: mistero (VERSION) ...")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/changelog's newest entry is for ${CMAKE_MATCH_1}, "
        "the project is ${PROJECT_VERSION}: add an entry for the release")
endif()
if(NOT changelog MATCHES "\n -- ([^\n]+ <[^>\n]+>)  ")
    message(FATAL_ERROR "packaging/changelog's newest entry has no ' -- Name <address>  date' line")
endif()
set(MISTERO_MAINTAINER "${CMAKE_MATCH_1}")
# The AppStream entry's newest release must be this one too.
set(metainfo ${MISTERO_PACKAGING}/${MISTERO_APP_ID}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${metainfo})
file(READ ${metainfo} metainfo_text)
if(NOT metainfo_text MATCHES "<release version=\"([^\"]+)\""
        OR NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "packaging/${MISTERO_APP_ID}.metainfo.xml's newest release is not "
        "${PROJECT_VERSION}: add a <release> for it")
endif()

# The manual page, the changelog and the list of intended quirks are compressed while the
# game builds, without a name or a time in the gzip header, so the same sources give the
# same bytes.
find_program(MISTERO_GZIP gzip REQUIRED)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(compressed)
foreach(source docs/mistero.6 packaging/changelog docs/quirks.md)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${packaging_out}/${name}.gz
        COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/${source} ${packaging_out}/${name}
        COMMAND ${MISTERO_GZIP} -9nf ${packaging_out}/${name}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        COMMENT "Compressing ${source}" VERBATIM)
    list(APPEND compressed ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(mistero_compressed_docs ALL DEPENDS ${compressed})

install(TARGETS mistero RUNTIME DESTINATION games)
# Stripped as Debian strips programs: the compiler's notes go as well as the symbols.
if(CMAKE_OBJCOPY)
    install(CODE "set(objcopy \"${CMAKE_OBJCOPY}\")")
    install(CODE [[
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND "${objcopy}" --remove-section=.comment --remove-section=.note
                "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/games/mistero" COMMAND_ERROR_IS_FATAL ANY)
        endif()
    ]])
endif()
install(FILES ${packaging_out}/mistero.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${MISTERO_PACKAGING}/copyright ${packaging_out}/changelog.gz
    ${packaging_out}/quirks.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The desktop entry starts the game by its installed path, which it learns at install time
# (a package's prefix is known only then): games/ is not on every PATH.
install(CODE "set(desktop_entry \"${MISTERO_PACKAGING}/${MISTERO_APP_ID}.desktop\")
    set(desktop_staged \"${packaging_out}/installed/${MISTERO_APP_ID}.desktop\")
    set(desktop_folder \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(CODE [[
    # A path with blanks is quoted; the few characters a quoted path must escape are refused.
    set(game "${CMAKE_INSTALL_PREFIX}/games/mistero")
    if(game MATCHES "[\"`$\\]")
        message(FATAL_ERROR "the desktop entry cannot name the game at ${game}")
    elseif(NOT game MATCHES "^[A-Za-z0-9/._+-]+$")
        set(game "\"${game}\"")
    endif()
    file(READ "${desktop_entry}" entry)
    string(REGEX REPLACE "\nExec=mistero\n" "\nExec=${game}\n" entry "${entry}")
    if(NOT entry MATCHES "\nExec=\"?/")
        message(FATAL_ERROR "${desktop_entry} has no line Exec=mistero")
    endif()
    file(WRITE "${desktop_staged}" "${entry}")
    file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${desktop_folder}" TYPE FILE
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ FILES "${desktop_staged}")
]])
install(FILES ${MISTERO_PACKAGING}/${MISTERO_APP_ID}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${MISTERO_PACKAGING}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
    FILES_MATCHING PATTERN "mistero.png")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mistero)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${MISTERO_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "murder-mystery board game on the PC's text screen, in Italian")
# Lines of at most 80 characters; CPack turns the empty line into Debian's " .".
set(CPACK_PACKAGE_DESCRIPTION [[
Mistero a Villa Arcenti is a murder-mystery board game for one to six
players who share one keyboard. A murder has been committed in a villa of
fourteen rooms: in turn, each detective moves through the villa, opens its
locked doors with the keys from the pantry, takes, hides and searches for
weapons and keys, robs the others and accuses, to find out who killed whom,
where and with what before the others do.

The game draws the PC's text screen of 80x25 characters in a terminal, or in
a window of its own with the VGA font and colours when it is started from
the desktop, and plays its tunes as the PC speaker did. Its texts are in
Italian.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL2 is loaded at run time (src/platform/loader), so dpkg-shlibdeps cannot see it: the window
# and the sound need it, at the version whose functions the game calls (SDL_SetTextureScaleMode
# came with 2.0.12). CPack adds the libraries it finds to this.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0 (>= 2.0.12)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
