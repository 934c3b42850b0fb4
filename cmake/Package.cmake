# The Debian package: in the build folder, `cpack -G DEB` makes
# bread-transport_<version>_<arch>.deb out of what `cmake --install` puts
# under /usr (resources/CMakeLists.txt has the rules). The version is the
# project's; the package is native (no Debian revision): its packaging lives
# and is released with the program itself.
set(CPACK_PACKAGE_NAME bread-transport)
# Placeholders under the reserved example.org domain, like the homepage and the
# application id: a real maintainer puts a working name and address here and
# in resources/package/changelog.
set(CPACK_PACKAGE_CONTACT "Bread transport maintainers <bread-transport@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school exercise in planning bread deliveries")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${PROJECT_SOURCE_DIR}/resources/package/description.txt)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the binary links come from dpkg-shlibdeps; libqt6gui6 brings
# the X11 platform plugin along. Qt loads the rest at run time, where no
# linker sees it: the SVG plugins (the window's icon) and Qt's own Russian
# texts (the error box's button). The font is carried in the binary.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-translations-l10n")
# Qt's Wayland plugin, for the window on a Wayland desktop itself. Recommended
# rather than required: apt installs it by default, and where it is missing
# (or was left out on purpose) the window opens on X or Xwayland, or says in
# one line what is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Debian ships binaries stripped; the build folder keeps the one with its
# debugging information.
set(CPACK_STRIP_FILES ON)

include(CPack)
