# Installing a release: the licence, the changelog and the manual pages beside
# the programs, and the packages CPack makes of them: a Debian package on
# Linux (`make package`), a zip and an NSIS installer for Windows (`make
# package-windows`). Each program brings its own install(TARGETS) rule; what
# depends on which programs exist (their manual pages, the Start-menu entry)
# is decided once the whole project has been read, so that a program added in
# any folder is taken in.

set(VARNOLUX_PACKAGE_NAME ${PROJECT_NAME})
set(VARNOLUX_AUTHORS "The Varnolux converter authors")
set(VARNOLUX_CONTACT "${VARNOLUX_AUTHORS} <authors@varnolux.invalid>")
set(VARNOLUX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VARNOLUX_PACKAGING_BINARY_DIR ${PROJECT_BINARY_DIR}/packaging)

# The release date is the one of this version's entry in CHANGELOG.md, which
# must exist: a version without its changelog entry is not released.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md varnolux_release_heading
     REGEX "^## ${PROJECT_VERSION} \\([0-9]+-[0-9]+-[0-9]+\\)$")
if(NOT varnolux_release_heading)
  message(FATAL_ERROR "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" for this version")
endif()
string(REGEX REPLACE "^.*\\(([0-9-]+)\\)$" "\\1" VARNOLUX_RELEASE_DATE "${varnolux_release_heading}")

# Files and permissions as Debian expects them, whoever's umask builds.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_windows.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging_debian.cmake)
endif()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL varnolux_finish_packaging)
