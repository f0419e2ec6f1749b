# Cross-builds the Linux programs for 32-bit ARM with hardware floating point
# (Debian's armhf: ARMv7-A, VFPv3-D16; NEON is not part of the baseline).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(varnolux_triplet arm-linux-gnueabihf)
set(varnolux_qemu qemu-arm-static)
set(VARNOLUX_DEBIAN_ARCHITECTURE armhf)
# Without the notes that GCC 7.1 changed how a span is passed on this architecture.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-cross.cmake)
# A processor of the architecture without NEON, for the test of the choice.
if(VARNOLUX_QEMU)
  set(VARNOLUX_EMULATOR_WITHOUT_NEON ${VARNOLUX_QEMU} -cpu cortex-a15,neon=off)
endif()
