# Runs PROGRAM --version (through EMULATOR when one is given) and checks that
# it exits with status 0 and prints "NAME VERSION" and nothing else.
# Without a display: a program that needed one to answer would fail here.
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
execute_process(COMMAND ${EMULATOR} ${PROGRAM} --version
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(REPLACE "\r\n" "\n" output "${output}")
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "${NAME} --version: exit status ${status}, standard error: ${errors}")
endif()
if(NOT output STREQUAL "${NAME} ${VERSION}\n")
  message(FATAL_ERROR "${NAME} --version printed \"${output}\", not \"${NAME} ${VERSION}\"")
endif()
