# Installing like a Debian program: the binary, a compressed manual page and the documents; and
# the Debian package built from the same rules by `cpack -G DEB`.
include(GNUInstallDirs)

if(PLOK_VERSION)
  set(PLOK_PACKAGE_VERSION ${PLOK_VERSION})
else()
  set(PLOK_PACKAGE_VERSION 0~dev)
endif()

set(PLOK_MAN_PAGE ${CMAKE_BINARY_DIR}/generated/plok.1)
configure_file(${CMAKE_SOURCE_DIR}/docs/plok.1.in ${PLOK_MAN_PAGE} @ONLY)
# Manual pages are installed compressed, reproducibly (no name or time stamp in the header).
add_custom_command(
  OUTPUT ${PLOK_MAN_PAGE}.gz
  COMMAND gzip -9 -n -c ${PLOK_MAN_PAGE} > ${PLOK_MAN_PAGE}.gz
  DEPENDS ${PLOK_MAN_PAGE}
  COMMENT "Compressing the manual page")
add_custom_target(plok_man_page ALL DEPENDS ${PLOK_MAN_PAGE}.gz)

# A native package's changelog, in Debian's format and compressed, where Debian keeps it.
set(PLOK_PACKAGE_MAINTAINER "the plok authors <plok@users.noreply.invalid>")
set(PLOK_DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/generated/changelog)
add_custom_command(
  OUTPUT ${PLOK_DEBIAN_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -DINPUT=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${PLOK_DEBIAN_CHANGELOG}
          "-DMAINTAINER=${PLOK_PACKAGE_MAINTAINER}" -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMAND gzip -9 -n -f ${PLOK_DEBIAN_CHANGELOG}
  DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Writing the Debian changelog"
  VERBATIM)
add_custom_target(plok_debian_changelog ALL DEPENDS ${PLOK_DEBIAN_CHANGELOG}.gz)

install(TARGETS plok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PLOK_MAN_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md third-party-licenses.txt ${PLOK_DEBIAN_CHANGELOG}.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

set(CPACK_PACKAGE_NAME plok)
set(CPACK_PACKAGE_VERSION ${PLOK_PACKAGE_VERSION})
set(CPACK_PACKAGE_VENDOR "the plok authors")
set(CPACK_PACKAGE_CONTACT "${PLOK_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "handy full-screen text editor for the terminal")
set(CPACK_PACKAGE_DESCRIPTION "plok edits text files in the terminal the way desktop editors do:
Esc exits, Ctrl+S saves, the system clipboard and the mouse work. It highlights
the syntax of many languages, finds and replaces as you type, completes words
and shows git changes and blame.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the binary really links, as dpkg-shlibdeps finds them, and those it loads only
# when they are needed: the HTTP client and OpenSSL for the self-update (libcurl 7.85.0 brought
# the options it sets; libssl3 holds libcrypto, which checks the signature), libmagic for the
# guess by content and libbz2 for the paint files. The update checks servers against the system's certificate bundle.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 (>= 7.85.0), libssl3, libmagic1, libbz2-1.0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xclip, git, diffutils, ca-certificates")
# plok registers itself as an "editor" alternative while it is installed, and so provides one.
set(CPACK_DEBIAN_PACKAGE_PROVIDES editor)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
                                       ${CMAKE_SOURCE_DIR}/packaging/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
