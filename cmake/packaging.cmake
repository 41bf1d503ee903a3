# Where `cmake --install` puts the two programs and what goes with them, and the
# Debian packages CPack makes of them (scripts/package.sh): "program" is the
# desktop program, "server" the shared backend. Nothing of tests/ or bench/ is
# installed.
include(GNUInstallDirs)

set(ZK_APP_ID in.zorvikavro.ZorviKavro)
set(ZK_PACKAGING_DIR "${CMAKE_SOURCE_DIR}/packaging")
set(ZK_PACKAGING_OUT "${CMAKE_BINARY_DIR}/packaging")
# The service's options; /etc/default/zorvikavro-server when installed under /usr.
set(ZK_ENV_FILE "${CMAKE_INSTALL_FULL_SYSCONFDIR}/default/zorvikavro-server")

# Who answers for the packages: their Maintainer field and their changelogs' signature.
set(ZK_MAINTAINER "The ZorviKavro developers <developers@zorvikavro.in>")

foreach(f zorvikavro.1 zorvikavro-server.1 zorvikavro-server.service ${ZK_APP_ID}.metainfo.xml)
  configure_file("${ZK_PACKAGING_DIR}/${f}.in" "${ZK_PACKAGING_OUT}/${f}" @ONLY)
endforeach()
# Debian installs manual pages and changelogs compressed, without a name or time stamp in
# the gzip header (-n), so that the same text makes the same file.
foreach(ZK_CHANGELOG_PACKAGE zorvikavro zorvikavro-server)
  configure_file("${ZK_PACKAGING_DIR}/debian/changelog.in" "${ZK_PACKAGING_OUT}/${ZK_CHANGELOG_PACKAGE}/changelog" @ONLY)
endforeach()
set(_compressed)
foreach(f zorvikavro.1 zorvikavro-server.1 zorvikavro/changelog zorvikavro-server/changelog)
  add_custom_command(OUTPUT "${ZK_PACKAGING_OUT}/${f}.gz"
    COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" "${ZK_PACKAGING_OUT}/${f}" "${ZK_PACKAGING_OUT}/${f}.gz"
    DEPENDS "${ZK_PACKAGING_OUT}/${f}" VERBATIM)
  list(APPEND _compressed "${ZK_PACKAGING_OUT}/${f}.gz")
endforeach()
add_custom_target(zk_packaging_docs ALL DEPENDS ${_compressed})
# dpkg knows the maintainer scripts by their names alone.
set(_scripts FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
configure_file("${ZK_PACKAGING_DIR}/debian/server-postinst.in" "${ZK_PACKAGING_OUT}/debian/server/postinst" @ONLY ${_scripts})
configure_file("${ZK_PACKAGING_DIR}/debian/server-postrm.in" "${ZK_PACKAGING_OUT}/debian/server/postrm" @ONLY ${_scripts})
configure_file("${ZK_PACKAGING_DIR}/debian/server-prerm" "${ZK_PACKAGING_OUT}/debian/server/prerm" COPYONLY ${_scripts})

# Debian's copyright files: our own terms (LICENSE) for both, and the licences of
# the fonts compiled into the desktop program for its package alone.
file(READ "${CMAKE_SOURCE_DIR}/LICENSE" _licence)
string(STRIP "${_licence}" _licence)
string(REGEX REPLACE "\n\n" "\n.\n" _licence "${_licence}")
string(REGEX REPLACE "\n" "\n " _licence "${_licence}")
set(_copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n")
string(APPEND _copyright "Upstream-Name: ZorviKavro\n\n"
  "Files: *\nCopyright: 2026 the ZorviKavro developers\nLicense: LicenseRef-proprietary\n\n"
  "License: LicenseRef-proprietary\n ${_licence}\n")
file(READ "${ZK_PACKAGING_DIR}/copyright-fonts" _fonts)
# Written through a copy, so that an unchanged file keeps its time stamp.
file(WRITE "${ZK_PACKAGING_OUT}/copyright-server.tmp" "${_copyright}")
file(WRITE "${ZK_PACKAGING_OUT}/copyright-program.tmp" "${_copyright}\n${_fonts}")
configure_file("${ZK_PACKAGING_OUT}/copyright-server.tmp" "${ZK_PACKAGING_OUT}/server/copyright" COPYONLY)
configure_file("${ZK_PACKAGING_OUT}/copyright-program.tmp" "${ZK_PACKAGING_OUT}/program/copyright" COPYONLY)

# ---- the desktop program ----
install(TARGETS zorvikavro RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES "${ZK_PACKAGING_DIR}/${ZK_APP_ID}.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT program)
install(FILES "${CMAKE_SOURCE_DIR}/resources/icons/zorvikavro.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${ZK_APP_ID}.svg COMPONENT program)
install(FILES "${ZK_PACKAGING_OUT}/${ZK_APP_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT program)
install(FILES "${ZK_PACKAGING_OUT}/zorvikavro.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES "${ZK_PACKAGING_OUT}/program/copyright" "${CMAKE_SOURCE_DIR}/LICENSE"
  "${ZK_PACKAGING_OUT}/zorvikavro/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvikavro COMPONENT program)
# The modules the program loads when a screen first needs one (cmake/modules.cmake); the program
# looks for them in ../lib/zorvikavro/modules beside its own folder.
install(TARGETS ${ZK_MODULES} LIBRARY DESTINATION lib/zorvikavro/modules COMPONENT program)
# The shop's own backup and restore, for those who installed the package rather than the source tree.
install(PROGRAMS "${CMAKE_SOURCE_DIR}/scripts/backup.sh" "${CMAKE_SOURCE_DIR}/scripts/restore.sh"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvikavro COMPONENT program)

# ---- the shared server ----
install(TARGETS zorvikavro-server RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
install(FILES "${ZK_PACKAGING_OUT}/zorvikavro-server.1.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT server)
install(FILES "${ZK_PACKAGING_OUT}/zorvikavro-server.service"
  DESTINATION lib/systemd/system COMPONENT server)
# The template of the environment file; the package's postinst copies it into place once.
install(FILES "${ZK_PACKAGING_DIR}/zorvikavro-server.env"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zorvikavro-server COMPONENT server)
install(FILES "${ZK_PACKAGING_OUT}/server/copyright" "${CMAKE_SOURCE_DIR}/LICENSE"
  "${ZK_PACKAGING_OUT}/zorvikavro-server/changelog.gz"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zorvikavro-server COMPONENT server)

# ---- Debian packages ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zorvikavro)
set(CPACK_PACKAGE_VENDOR "The ZorviKavro developers")
set(CPACK_PACKAGE_CONTACT "${ZK_MAINTAINER}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The unit and the maintainer scripts name the configured prefix: the packages install there
# (scripts/package.sh configures /usr).
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
set(CPACK_COMPONENTS_ALL program server)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries both link come from dpkg-shlibdeps, which reads the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)

set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME zorvikavro)
# One of Debian's sections (it has no "office").
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION misc)
# One string: a list's separators would show in the package's description.
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "Bills, GST invoices, stock and khata for small shops
ZorviKavro keeps the records of a small retail or wholesale shop in India, in
English or Hindi: bills and GST invoices, products and stock, customers and
their credit ledger (khata), orders and a marketplace of wholesalers, reports.")
# What the program loads at run time and no binary names: image formats beyond Qt's own
# (WebP photos), the SVG icon engine, location sources, xdg-open for the sign-in browser;
# and the sqlite3 program the backup scripts copy the documents with. The X11 platform
# plugin comes with libqt6gui6, which the program links.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS
  "qt6-image-formats-plugins, libqt6svg6, libqt6positioning6-plugins, xdg-utils, sqlite3")
# Bluetooth receipt printers need the system's Bluetooth service, A4 printing a print server.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS "bluez, cups")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME zorvikavro-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "Shared backend of ZorviKavro
zorvikavro-server serves the documents, files and functions of ZorviKavro over
TLS to the programs of several shops, with their documents in PostgreSQL or in
its own data folder. The package runs it as a systemd service.")
# The maintainer scripts make the service's user with adduser.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_SERVER_PACKAGE_SUGGESTS "postgresql")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  "${ZK_PACKAGING_OUT}/debian/server/postinst;${ZK_PACKAGING_OUT}/debian/server/prerm;${ZK_PACKAGING_OUT}/debian/server/postrm")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
