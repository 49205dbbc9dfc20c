# The Debian package: cpack -G DEB in the build folder packs what "cmake --install --strip"
# installs (both programs, stripped; the desktop entry, the image type, the metainfo, the icons,
# the manual pages and the completion) into krv-imager_VERSION_ARCH.deb. Its dependencies are
# computed by dpkg-shlibdeps. No maintainer scripts: the triggers of desktop-file-utils,
# shared-mime-info and the icon caches update their databases when the files arrive.
include(GNUInstallDirs)

# What Debian wants in /usr/share/doc of every package: the copyright and a changelog, compressed
# without name and time stamp like the manual pages.
set(_doc ${CMAKE_INSTALL_DATADIR}/doc/krv-imager)
install(FILES ${PROJECT_SOURCE_DIR}/resources/debian/copyright DESTINATION ${_doc})
set(_changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(OUTPUT ${_changelog}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${PROJECT_SOURCE_DIR}/resources/debian/changelog -DOUTPUT=${_changelog}
          -P ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/resources/debian/changelog ${PROJECT_SOURCE_DIR}/cmake/GzipFile.cmake
  COMMENT "Compressing the changelog")
add_custom_target(package_changelog ALL DEPENDS ${_changelog})
install(FILES ${_changelog} DESTINATION ${_doc})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krv-imager)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "KRV Imager developers")
set(CPACK_PACKAGE_CONTACT "KRV Imager developers <developers@krv-imager.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for cartridge ROM images of KorvanDOS X")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KRV_UPGRADE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
# The extended description; CPack indents its lines and writes the empty one as " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KRV Imager edits the file system of cartridge ROM images of KorvanDOS X, a
disk operating system for 8-bit home computers: it lists the files of an
image, inserts PC files, removes, renames and extracts files, changes their
attributes and dates, edits the DOS configuration text, moves files between
banks, imports a kernel and copies the content to an image for other
hardware.

The package holds the Qt editor krvimage and krvtool, which runs the same
operations from the command line, without a display, for scripts and
makefiles.")
# Directories as dpkg wants them, whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
