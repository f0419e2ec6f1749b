# The Linux side of the release: manual pages made with scdoc, the
# machine-readable copyright file and the changelog in Debian's form (both
# made from LICENSE and CHANGELOG.md, so that each is written once), and the
# Debian package.

set(VARNOLUX_DOC_DIR share/doc/${VARNOLUX_PACKAGE_NAME})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

find_program(VARNOLUX_GZIP gzip REQUIRED)

# --- Manual pages: man/NAME.SECTION.scd becomes NAME.SECTION.gz -------------

find_program(VARNOLUX_SCDOC scdoc)
if(NOT VARNOLUX_SCDOC)
  message(FATAL_ERROR "scdoc makes the manual pages: install Debian's scdoc (make build does)")
endif()

# The pages carry the release date, not the day of the build.
execute_process(COMMAND date -u -d "${VARNOLUX_RELEASE_DATE}" +%s
                OUTPUT_VARIABLE VARNOLUX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

file(GLOB varnolux_man_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/man/*.scd)
set(VARNOLUX_MAN_PAGES "")
foreach(source IN LISTS varnolux_man_sources)
  get_filename_component(page ${source} NAME_WLE)  # varnolux-convert.1
  set(VERSION ${PROJECT_VERSION})
  configure_file(${source} ${PROJECT_BINARY_DIR}/man/${page}.scd @ONLY)
  set(output ${PROJECT_BINARY_DIR}/man/${page}.gz)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VARNOLUX_RELEASE_EPOCH}
            sh -c "'${VARNOLUX_SCDOC}' < '${page}.scd' > '${page}' && '${VARNOLUX_GZIP}' -9n -c '${page}' > '${page}.gz'"
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/man
    DEPENDS ${PROJECT_BINARY_DIR}/man/${page}.scd
    COMMENT "Manual page ${page}"
    VERBATIM)
  list(APPEND VARNOLUX_MAN_PAGES ${page})
  list(APPEND varnolux_man_outputs ${output})
endforeach()
add_custom_target(varnolux_man_pages ALL DEPENDS ${varnolux_man_outputs})

# --- copyright: Debian's machine-readable form, the licence text from LICENSE

file(READ ${PROJECT_SOURCE_DIR}/LICENSE varnolux_license)
string(FIND "${varnolux_license}" "Permission is hereby granted" varnolux_license_start)
if(varnolux_license_start LESS 0)
  message(FATAL_ERROR "LICENSE does not hold the MIT licence text")
endif()
if(NOT varnolux_license MATCHES "Copyright \\(c\\) ([^\n]+)")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEAR HOLDERS\"")
endif()
set(VARNOLUX_COPYRIGHT "${CMAKE_MATCH_1}")
string(SUBSTRING "${varnolux_license}" ${varnolux_license_start} -1 varnolux_license)
string(STRIP "${varnolux_license}" varnolux_license)
# Each line indented by one blank, an empty line written as " .".
string(REGEX REPLACE "\n\n" "\n.\n" varnolux_license "${varnolux_license}")
string(REGEX REPLACE "\n" "\n " VARNOLUX_LICENSE_TEXT " ${varnolux_license}")
configure_file(${VARNOLUX_PACKAGING_DIR}/copyright.in ${VARNOLUX_PACKAGING_BINARY_DIR}/copyright @ONLY)

# --- changelog.gz: every entry of CHANGELOG.md in Debian's changelog form ----

file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md varnolux_changelog_lines)
set(varnolux_debian_changelog "")
set(varnolux_entry_open FALSE)
set(varnolux_item_open FALSE)
macro(varnolux_close_changelog_entry)
  if(varnolux_entry_open)
    execute_process(COMMAND date -u -R -d "${varnolux_entry_date}"
                    OUTPUT_VARIABLE varnolux_entry_rfc_date OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND varnolux_debian_changelog "\n -- ${VARNOLUX_CONTACT}  ${varnolux_entry_rfc_date}\n")
  endif()
endmacro()
foreach(line IN LISTS varnolux_changelog_lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9-]+)\\)$")
    varnolux_close_changelog_entry()
    if(varnolux_entry_open)
      string(APPEND varnolux_debian_changelog "\n")
    endif()
    set(varnolux_entry_date ${CMAKE_MATCH_2})
    string(APPEND varnolux_debian_changelog "${VARNOLUX_PACKAGE_NAME} (${CMAKE_MATCH_1}) unstable; urgency=medium\n\n")
    set(varnolux_entry_open TRUE)
    set(varnolux_item_open FALSE)
  elseif(NOT varnolux_entry_open)
    # The introduction above the first entry.
  elseif(line STREQUAL "")
    set(varnolux_item_open FALSE)
  elseif(line MATCHES "^- (.*)$")
    string(APPEND varnolux_debian_changelog "  * ${CMAKE_MATCH_1}\n")
    set(varnolux_item_open TRUE)
  elseif(varnolux_item_open)
    string(STRIP "${line}" line)
    string(APPEND varnolux_debian_changelog "    ${line}\n")
  else()
    # A plain paragraph is an item of its own.
    string(APPEND varnolux_debian_changelog "  * ${line}\n")
    set(varnolux_item_open TRUE)
  endif()
endforeach()
varnolux_close_changelog_entry()
# Written through a copy that changes the file only when its text changes, so
# that a new configure run does not make it again.
file(WRITE ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog.new "${varnolux_debian_changelog}")
configure_file(${VARNOLUX_PACKAGING_BINARY_DIR}/changelog.new ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog COPYONLY)
add_custom_command(
  OUTPUT ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog.gz
  COMMAND sh -c "'${VARNOLUX_GZIP}' -9n -c changelog > changelog.gz"
  WORKING_DIRECTORY ${VARNOLUX_PACKAGING_BINARY_DIR}
  DEPENDS ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(varnolux_changelog ALL DEPENDS ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog.gz)

install(FILES ${VARNOLUX_PACKAGING_BINARY_DIR}/copyright ${VARNOLUX_PACKAGING_BINARY_DIR}/changelog.gz
        DESTINATION ${VARNOLUX_DOC_DIR})

# --- What waits for the whole project: the pages of the programs that exist,
# the package -------------------------------------------------------------

function(varnolux_finish_packaging)
  # A section 1 page goes with its program; pages of other sections always.
  foreach(page IN LISTS VARNOLUX_MAN_PAGES)
    if(page MATCHES "^(.+)\\.([0-9])$")
      set(name ${CMAKE_MATCH_1})
      set(section ${CMAKE_MATCH_2})
      if(section STREQUAL "1" AND NOT TARGET ${name})
        message(STATUS "Manual page ${page} left out: no program ${name} in this build")
        continue()
      endif()
      install(FILES ${PROJECT_BINARY_DIR}/man/${page}.gz DESTINATION share/man/man${section})
    endif()
  endforeach()

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME ${VARNOLUX_PACKAGE_NAME})
  set(CPACK_PACKAGE_VENDOR "${VARNOLUX_AUTHORS}")
  set(CPACK_PACKAGE_CONTACT "${VARNOLUX_CONTACT}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of movies for an 18 by 8 matrix display")
  # The extended description; CPack puts the summary above it and writes
  # the empty line between the paragraphs as Debian's " .".
  string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
         "The Varnolux Advanced file converter turns a folder of BLM text movies"
         "and BML markup movies for a matrix display of 18 by 8 pixels into one"
         "binary frame file for that display."
         ""
         "This package holds the window varnolux-converter, the command line"
         "varnolux-convert and the tools that come with them.")
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # A cross build's package is for the architecture its toolchain names;
  # dpkg-shlibdeps then takes the dependencies from that architecture's
  # libraries (make package-arm64 tells it with DEB_HOST_ARCH).
  if(VARNOLUX_DEBIAN_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${VARNOLUX_DEBIAN_ARCHITECTURE})
  endif()
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
  include(CPack)
endfunction()
