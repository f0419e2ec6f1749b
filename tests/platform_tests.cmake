# What the tests of one platform add to the others, and what they leave out.

# Test files that use POSIX calls: fork, chmod, mkfifo, symbolic links,
# descriptors. The Windows build leaves them out of every test target.
set(posix_only_test_sources
  frames_hostile_test.cc
  frames_peak_memory_test.cc
  frames_standard_input_test.cc
  hostile_cli_test.cc
  hostile_input_test.cc
  posix_file_system_test.cc)

if(WIN32)
  target_sources(varnolux_test_support PRIVATE support/win32/run_process.cc support/win32/ordinary_user.cc
                                               support/win32/open_handles.cc support/win32/system_limits.cc)
  target_sources(conversion_tests PRIVATE win32_file_system_test.cc win32_cli_test.cc support/win32/guarded_page.cc)
  set_property(SOURCE win32_cli_test.cc APPEND PROPERTY
               COMPILE_DEFINITIONS VARNOLUX_CONVERT_EXE="$<TARGET_FILE:varnolux-convert>")
  add_dependencies(conversion_tests varnolux-convert)
  # The tests run in UTF-8 as the programs do, so that their names are the bytes Linux uses.
  target_link_libraries(conversion_tests PRIVATE varnolux_command_line_manifest)
elseif(EMSCRIPTEN)
  target_sources(varnolux_test_support PRIVATE support/posix/run_process.cc support/emscripten/ordinary_user.cc
                                               support/posix/open_handles.cc support/emscripten/missing_calls.cc
                                               support/emscripten/system_limits.cc)
  target_sources(conversion_tests PRIVATE support/posix/guarded_page.cc)
else()
  target_sources(varnolux_test_support PRIVATE support/posix/run_process.cc support/posix/ordinary_user.cc
                                               support/posix/open_handles.cc support/posix/system_limits.cc)
  target_sources(conversion_tests PRIVATE support/posix/guarded_page.cc)
endif()

# The Win32 window; under wine it needs a display (make test-windows runs one).
if(WIN32 AND TARGET varnolux_win32_ui)
  add_executable(win32_window_tests win32_window_test.cc)
  target_link_libraries(win32_window_tests PRIVATE varnolux_win32_ui varnolux_win32_resources varnolux_test_support
                        varnolux_warnings)
  target_compile_definitions(win32_window_tests PRIVATE
                             VARNOLUX_CONVERTER_EXE="$<TARGET_FILE:varnolux-converter-win32>")
  add_dependencies(win32_window_tests varnolux-converter-win32)
  add_test(NAME win32_window COMMAND win32_window_tests)
  set_tests_properties(win32_window PROPERTIES TIMEOUT 300)
endif()

# Runs when this folder is done, so that test targets and sources added after
# this file was included are filtered too.
function(varnolux_leave_out_posix_only_tests)
  get_property(targets DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    if(NOT sources)
      continue()
    endif()
    set(kept)
    foreach(source IN LISTS sources)
      get_filename_component(name ${source} NAME)
      if(NOT name IN_LIST posix_only_test_sources)
        list(APPEND kept ${source})
      endif()
    endforeach()
    if(NOT kept STREQUAL sources)
      set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    endif()
  endforeach()
endfunction()
if(WIN32)
  cmake_language(DEFER CALL varnolux_leave_out_posix_only_tests)
endif()

# Wine running as root ignores the read-only attribute: those tests run once
# more as another user.
if(WIN32 AND CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  add_test(NAME conversion.read_only_as_user
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine-as-user $<TARGET_FILE:conversion_tests>
                   --gtest_filter=*ReadOnly*)
  set_tests_properties(conversion.read_only_as_user PROPERTIES SKIP_RETURN_CODE 77)
endif()

# WebAssembly: the suites run under node, on the machine's own files.
if(EMSCRIPTEN)
  target_link_options(varnolux_test_support INTERFACE -sNODERAWFS=1 -sENVIRONMENT=node -sEXIT_RUNTIME=1
                      -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4294967296 -sTOTAL_STACK=8388608)
  # clang counts signedness under -Wconversion, which the tests, written for
  # gcc's, do not keep to; the libraries under test do.
  get_target_property(conversion_test_sources conversion_tests SOURCES)
  set_property(SOURCE ${conversion_test_sources} APPEND PROPERTY COMPILE_OPTIONS -Wno-sign-conversion)
endif()
