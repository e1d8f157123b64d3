# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc64le-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target ppc64le ppc64el ppc64le "64-bit PowerPC, little-endian")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
