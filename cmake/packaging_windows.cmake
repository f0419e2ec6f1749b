# The Windows side of the release: a readme in Windows' words, the licence and
# the changelog as text files with CR LF line ends beside the programs, the
# example movies, a zip of the whole, and an NSIS installer into Program
# Files with a Start-menu entry for the window, the programs on the PATH if
# asked, and an uninstaller.

set(varnolux_windows_documents
    "${VARNOLUX_PACKAGING_DIR}/windows/README.txt" "${PROJECT_SOURCE_DIR}/LICENSE" "${PROJECT_SOURCE_DIR}/CHANGELOG.md")
foreach(document IN LISTS varnolux_windows_documents)
  get_filename_component(stem ${document} NAME_WE)
  file(READ ${document} text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${VARNOLUX_PACKAGING_BINARY_DIR}/${stem}.txt "${text}")
  install(FILES ${VARNOLUX_PACKAGING_BINARY_DIR}/${stem}.txt DESTINATION .)
endforeach()
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${varnolux_windows_documents})

# The example movies, which the installer copies into the user's
# Documents\Varnolux\input\, where the Start-menu entry starts the window.
file(GLOB varnolux_example_movies RELATIVE ${PROJECT_SOURCE_DIR}/examples/input
     ${PROJECT_SOURCE_DIR}/examples/input/*)
list(SORT varnolux_example_movies)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/input/ DESTINATION examples/input)

function(varnolux_finish_packaging)
  set(CPACK_GENERATOR ZIP NSIS)
  # The values reach the installer script as they are written here.
  set(CPACK_VERBATIM_VARIABLES ON)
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
  # The programs' folder on the PATH, for all users or the current one, when
  # asked on the options page, or with /PATH=AllUsers or /PATH=CurrentUser.
  set(CPACK_NSIS_MODIFY_PATH ON)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "${CPACK_PACKAGE_NAME} ${PROJECT_VERSION}")
  set(registry_key "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\${CPACK_PACKAGE_INSTALL_REGISTRY_KEY}")
  # The user's own folder of examples, Documents\Varnolux (of the user who
  # installs, also when the programs are installed for all users).
  string(APPEND CPACK_NSIS_DEFINES "
!include FileFunc.nsh
Var VarnoluxFolder
Function VarnoluxFindFolder
  SetShellVarContext current
  StrCpy $VarnoluxFolder \"$DOCUMENTS\\Varnolux\"
  StrCmp $SV_ALLUSERS \"AllUsers\" 0 +2
    SetShellVarContext all
FunctionEnd")
  # Each example is copied where no file of its name is yet; the uninstaller
  # removes those that are still as installed (the same time of writing) and
  # the folders when nothing else is left in them.
  set(copy_examples "")
  set(remove_examples "")
  foreach(movie IN LISTS varnolux_example_movies)
    string(APPEND copy_examples "
  IfFileExists \"$VarnoluxFolder\\input\\${movie}\" +2 0
    CopyFiles /SILENT \"$INSTDIR\\examples\\input\\${movie}\" \"$VarnoluxFolder\\input\"")
    string(APPEND remove_examples "
    GetFileTime \"$INSTDIR\\examples\\input\\${movie}\" $1 $2
    GetFileTime \"$0\\input\\${movie}\" $3 $4
    StrCmp \"$1 $2\" \"$3 $4\" 0 +2
      Delete \"$0\\input\\${movie}\"")
  endforeach()
  set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  Call VarnoluxFindFolder
  CreateDirectory \"$VarnoluxFolder\\input\"${copy_examples}
  WriteRegStr SHCTX \"${registry_key}\" \"ExamplesFolder\" \"$VarnoluxFolder\"
  \${GetOptions} $CMDLINE \"/PATH=\" $0
  StrCmp $0 \"AllUsers\" 0 +3
    StrCpy $ADD_TO_PATH_ALL_USERS \"1\"
    StrCpy $DO_NOT_ADD_TO_PATH \"0\"
  StrCmp $0 \"CurrentUser\" 0 +3
    StrCpy $ADD_TO_PATH_CURRENT_USER \"1\"
    StrCpy $DO_NOT_ADD_TO_PATH \"0\"
  WriteRegStr SHCTX \"${registry_key}\" \"DoNotAddToPath\" \"$DO_NOT_ADD_TO_PATH\"
  WriteRegStr SHCTX \"${registry_key}\" \"AddToPathAllUsers\" \"$ADD_TO_PATH_ALL_USERS\"
  WriteRegStr SHCTX \"${registry_key}\" \"AddToPathCurrentUser\" \"$ADD_TO_PATH_CURRENT_USER\"")
  set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  ReadRegStr $0 SHCTX \"${registry_key}\" \"ExamplesFolder\"
  StrCmp $0 \"\" varnolux_examples_done${remove_examples}
    RMDir \"$0\\input\"
    RMDir \"$0\"
  varnolux_examples_done:")
  # The publisher's key goes too once it holds nothing more.
  set(CPACK_NSIS_DELETE_ICONS_EXTRA "
  DeleteRegKey /ifempty SHCTX \"Software\\${CPACK_PACKAGE_VENDOR}\"")
  # The Qt window and the Win32 one are both installed as varnolux-converter;
  # its Start-menu entry starts it in the user's folder of examples.
  if(TARGET varnolux-converter OR TARGET varnolux-converter-win32)
    set(caption "Varnolux Advanced file converter")
    string(APPEND CPACK_NSIS_CREATE_ICONS_EXTRA "
  Call VarnoluxFindFolder
  CreateDirectory \"$VarnoluxFolder\\input\"
  SetOutPath \"$VarnoluxFolder\"
  CreateShortCut \"$SMPROGRAMS\\$STARTMENU_FOLDER\\${caption}.lnk\" \"$INSTDIR\\bin\\varnolux-converter.exe\"
  SetOutPath \"$INSTDIR\"")
    string(APPEND CPACK_NSIS_DELETE_ICONS_EXTRA "
  Delete \"$SMPROGRAMS\\$MUI_TEMP\\${caption}.lnk\"")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\varnolux-converter.exe")
  else()
    message(STATUS "No window varnolux-converter in this build: the installer has no Start-menu entry for it")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "Uninstall.exe")
  endif()
  include(CPack)
endfunction()
