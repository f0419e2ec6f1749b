# The Windows side of the release: the README and the licence as text files
# with CR LF line ends beside the programs, a zip of the whole, and an NSIS
# installer into Program Files with a Start-menu entry for the window and an
# uninstaller.

foreach(document IN ITEMS README.md LICENSE CHANGELOG.md)
  get_filename_component(stem ${document} NAME_WE)
  file(READ ${PROJECT_SOURCE_DIR}/${document} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${VARNOLUX_PACKAGING_BINARY_DIR}/${stem}.txt "${text}")
  install(FILES ${VARNOLUX_PACKAGING_BINARY_DIR}/${stem}.txt DESTINATION .)
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md)

function(varnolux_finish_packaging)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_NAME ${VARNOLUX_PACKAGE_NAME})
  set(CPACK_PACKAGE_VENDOR "${VARNOLUX_AUTHORS}")
  set(CPACK_PACKAGE_CONTACT "${VARNOLUX_CONTACT}")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Varnolux Advanced file converter")
  set(CPACK_SYSTEM_NAME win64)
  # The zip is varnolux-VERSION-win64.zip; the installer gets "-setup" in
  # packaging_generator.cmake, which cpack reads for each generator.
  set(CPACK_PACKAGE_FILE_NAME ${VARNOLUX_PACKAGE_NAME}-${PROJECT_VERSION}-win64)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/packaging_generator.cmake)
  set(CPACK_RESOURCE_FILE_LICENSE ${VARNOLUX_PACKAGING_BINARY_DIR}/LICENSE.txt)
  set(CPACK_STRIP_FILES ON)

  set(CPACK_PACKAGE_INSTALL_DIRECTORY "Varnolux")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_PACKAGE_NAME "Varnolux Advanced file converter ${PROJECT_VERSION}")
  set(CPACK_NSIS_DISPLAY_NAME "Varnolux Advanced file converter ${PROJECT_VERSION}")
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # A 64-bit installer for 64-bit programs: it writes the 64-bit registry
  # and runs where only 64-bit Windows code runs.
  set(CPACK_NSIS_DEFINES "Target amd64-unicode")
  # The installer and the uninstaller show the window's icon
  # (packaging/varnolux-converter.ico, made by scripts/make-icon-sizes).
  set(CPACK_NSIS_MUI_ICON ${VARNOLUX_PACKAGING_DIR}/varnolux-converter.ico)
  set(CPACK_NSIS_MUI_UNIICON ${VARNOLUX_PACKAGING_DIR}/varnolux-converter.ico)
  # The Qt window and the Win32 one are both installed as varnolux-converter.
  if(TARGET varnolux-converter OR TARGET varnolux-converter-win32)
    set(CPACK_PACKAGE_EXECUTABLES varnolux-converter "Varnolux Advanced file converter")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\\\varnolux-converter.exe")
  else()
    message(STATUS "No window varnolux-converter in this build: the installer has no Start-menu entry for it")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "Uninstall.exe")
  endif()
  include(CPack)
endfunction()
