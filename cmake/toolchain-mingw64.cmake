# Cross-builds the Windows executables (x86_64) on Debian with mingw-w64.
# The -posix flavour of the compilers is the one with std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread linked in: the .exe files need no DLL
# beyond those of Windows itself.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# The 64-bit loader of wine runs the tests; the `wine` wrapper looks for a
# 32-bit part first and warns when it is missing.
find_program(VARNOLUX_WINE NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
if(NOT VARNOLUX_WINE)
  find_program(VARNOLUX_WINE NAMES wine64 wine)
endif()
if(VARNOLUX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNOLUX_WINE})
endif()
