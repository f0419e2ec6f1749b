# What the two ARM toolchain files share: Debian's cross compiler for the
# triplet, the foreign libraries of Debian's multiarch packages (installed
# beside the native ones after `dpkg --add-architecture`), the host's tools,
# and qemu-user to run the programs and the tests on this machine.
# Expects varnolux_triplet and varnolux_qemu to be set.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${varnolux_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${varnolux_triplet}-g++)
# find_library and find_package look in /usr/lib/TRIPLET first; the host's
# own folder (/usr/lib/x86_64-linux-gnu) is never searched.
set(CMAKE_LIBRARY_ARCHITECTURE ${varnolux_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# Qt's own tools (moc, uic, rcc) are the host's; its libraries the foreign ones.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# The foreign programs run through qemu-user, which finds their loader and
# libraries where the multiarch packages put them (/lib/TRIPLET).
find_program(VARNOLUX_QEMU ${varnolux_qemu})
if(VARNOLUX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VARNOLUX_QEMU})
endif()
