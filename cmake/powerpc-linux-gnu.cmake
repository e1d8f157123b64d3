# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target ppc powerpc ppc "32-bit PowerPC")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
