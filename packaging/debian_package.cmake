# The Debian package: `cpack --config build/CPackConfig.cmake` after a build (scripts/package).
set(QUORIX_PACKAGE_MAINTAINER "Quorix maintainers <quorix@hallestad.de>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorix)
set(CPACK_PACKAGE_VENDOR Hallestad)
set(CPACK_PACKAGE_VERSION ${QUORIX_PACKAGE_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the Quorix sensor device")
set(CPACK_PACKAGE_DESCRIPTION
"Service technicians set up a Quorix sensor device over its RS-232 line with
this tool: the thresholds of its two comparators, the receiver and transmitter
offsets, the error handling; configurations are kept in .qxc files and sent to
the device as a whole.
.
The package holds the desktop tool (quorix), a command-line front end for
scripts and machines without a display (quorix-cli) and a simulated device on a
pseudo-terminal for trying both without hardware (quorix-sim).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUORIX_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's SQL drivers are plugins, which dpkg-shlibdeps cannot see: the bench's record store needs
# SQLite's; a line's record server needs PostgreSQL's.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

# Debian wants a copyright file and, for a package with a release number, changelog.Debian.gz.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorix)
configure_file(changelog.Debian.in changelog.Debian @ONLY)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
  COMMAND ${GZIP_PROGRAM} -9 -n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian
    > ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
install(FILES copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${doc_dir})
