# The Debian package: `cpack -G DEB` in the build folder makes
# plumaro_VERSION_ARCH.deb of everything the install rules install (the program,
# plumaro-index, the desktop files, the manual pages, the copyright file; tests,
# benchmarks and fuzz targets have no install rules).
include(GNUInstallDirs)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/plumaro)

set(CPACK_PACKAGE_NAME plumaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Plumaro developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep notes in a tree")
set(CPACK_PACKAGE_DESCRIPTION
    "Plumaro keeps plain-text notes in a tree of named nodes: the left pane shows the\n\
tree, the right pane edits the note of the current node. Notebooks written on\n\
Windows in the Chinese code page open unchanged and are written back byte for\n\
byte. Its menus and messages are in Chinese or English, following the\n\
desktop. plumaro-index shows, exports, imports and checks notebooks from scripts.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# The DEB generator stages the install through DESTDIR, so the install rules leave the
# system's MIME and desktop caches alone: the triggers of the packages that own them
# refresh them when the package is installed or removed.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Plumaro developers")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
# The libraries come from the binaries' needs (dpkg-shlibdeps); what is loaded at run time
# is named: Qt's Chinese translations of its own dialogs, and the font for the Chinese
# texts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-wqy-microhei")
include(CPack)
