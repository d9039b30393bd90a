# The Debian package, built by CPack from what the install rules put in place:
#   cmake --build build --target package    (or: cd build && cpack)
# writes build/zamp_VERSION-REVISION_ARCH.deb: the programs stripped, their
# manual pages, the documentation with the copyright file and the changelog,
# and the dependencies that dpkg-shlibdeps reads off the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zamp)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ZAMP_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "${ZAMP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZAMP_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "installer, browser and archive tool of ZAMP snippet collections")
# The extended description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "zamp9502 is the ZAMP Disk Update Program: a full-screen text-mode
installer that merges a monthly package of source-code snippets, appended
to its own executable, into the LZHUF-compressed category archives (*.ZMP)
of a snippet collection, then shows what is new in a text viewer.

korvel browses a collection: it reads, finds, extracts and prints its
snippets, and never changes an archive.

zmp lists, tests, extracts, prints, adds, deletes and views the members of
snippet archives, and builds update packages.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Folders in the package are 0755 whatever the umask of the build.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# One package of everything: the default component and "debian" (the files
# only the package carries, such as changelog.Debian.gz).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
