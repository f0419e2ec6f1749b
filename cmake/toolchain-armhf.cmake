# Cross-builds the Linux programs for 32-bit ARM with hardware floating point
# (Debian's armhf: ARMv7-A, VFPv3-D16; NEON is not part of the baseline).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(varnolux_triplet arm-linux-gnueabihf)
set(varnolux_qemu qemu-arm-static)
set(VARNOLUX_DEBIAN_ARCHITECTURE armhf)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-cross.cmake)
