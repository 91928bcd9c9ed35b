# The Debian package, made by `cpack -G DEB` in a Release tree (scripts/package):
# everything `cmake --install` puts under the prefix, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brevant)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Brevant developers")
# The one who builds the package is its maintainer (cmake/changelog.cmake): CPack
# refuses to make a package without one.
set(CPACK_PACKAGE_CONTACT "${BREVANT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small bookmark launchbar that stays on top")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
# The binary carries no symbols.
set(CPACK_STRIP_FILES ON)

# brevant_VERSION_ARCH.deb: a native package, without a Debian revision.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BREVANT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage field: nothing serves Brevant's own pages yet.
# The extended description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Brevant keeps a narrow window without a title bar, always on top of the
others, whose list holds up to sixty web addresses. Drag a link from a
browser onto the list, or paste it, and double-click it later to open it in
the default browser.
.
The bar docks as a strip across the top of the screen, hides to an icon in
the notification area, or gives way to a tiny drop window. The list is kept
in one text file, written only when the user saves it.")
# The libraries from dpkg-shlibdeps; every launch goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
# Qt's Wayland platform: the windows as layer surfaces on sway and its kin.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
# Files owned by root with the usual modes, control files included.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
