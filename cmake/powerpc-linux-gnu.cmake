# big-endian 32-bit POWER: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake
set(cross_target ppc powerpc ppc)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
