# What the tests of one platform add to the others, and what they leave out.

# Test files (and helpers) that use POSIX calls: fork, chmod, mkfifo, symbolic
# links, descriptors. The Windows build leaves them out of every test target.
set(posix_only_test_sources
  frames_peak_memory_test.cc
  frames_standard_input_test.cc
  hostile_cli_test.cc
  hostile_input_test.cc
  open_handles_posix.cc
  ordinary_user_posix.cc
  posix_file_system_test.cc
  run_process_posix.cc)

if(WIN32)
  target_sources(varnolux_test_support PRIVATE run_process_win32.cc ordinary_user_win32.cc open_handles_win32.cc
                                               system_limits_native.cc)
  target_sources(conversion_tests PRIVATE win32_file_system_test.cc win32_cli_test.cc guarded_page_win32.cc)
  set_property(SOURCE win32_cli_test.cc APPEND PROPERTY
               COMPILE_DEFINITIONS VARNOLUX_CONVERT_EXE="$<TARGET_FILE:varnolux-convert>")
  add_dependencies(conversion_tests varnolux-convert)
elseif(EMSCRIPTEN)
  target_sources(varnolux_test_support PRIVATE ordinary_user_emscripten.cc open_handles_posix.cc
                                               missing_calls_emscripten.cc system_limits_emscripten.cc)
  target_sources(conversion_tests PRIVATE guarded_page_posix.cc)
else()
  target_sources(varnolux_test_support PRIVATE ordinary_user_posix.cc open_handles_posix.cc system_limits_native.cc)
  target_sources(conversion_tests PRIVATE guarded_page_posix.cc)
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
