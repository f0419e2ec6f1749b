# Cross-builds the Linux programs for 64-bit ARM (Debian's arm64).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(varnolux_triplet aarch64-linux-gnu)
set(varnolux_qemu qemu-aarch64-static)
set(VARNOLUX_DEBIAN_ARCHITECTURE arm64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-linux-cross.cmake)
