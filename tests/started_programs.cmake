# What a test starts as a child process to run one of the programs. Natively
# (and under wine, which starts Windows programs itself) the program's own
# file. In a Linux cross build the system cannot run the foreign program
# itself, so the test starts a small shell script beside the build that runs
# it under the emulator (qemu-user) with the arguments unchanged; the page
# examples find these scripts first on the PATH under the programs' names.
function(varnolux_started_program program out)
  if(WIN32 OR NOT CMAKE_CROSSCOMPILING OR NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(${out} $<TARGET_FILE:${program}> PARENT_SCOPE)
    return()
  endif()
  set(script ${CMAKE_BINARY_DIR}/emulated/${program})
  set(${out} ${script} PARENT_SCOPE)
  get_property(made GLOBAL PROPERTY varnolux_started_${program})
  if(made)
    return()
  endif()
  set_property(GLOBAL PROPERTY varnolux_started_${program} TRUE)
  list(JOIN CMAKE_CROSSCOMPILING_EMULATOR "' '" emulator)
  file(GENERATE OUTPUT ${script}
       CONTENT "#!/bin/sh\n# ${program} of this cross build, under its emulator.\nexec '${emulator}' '$<TARGET_FILE:${program}>' \"$@\"\n"
       FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
