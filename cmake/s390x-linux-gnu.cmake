# big-endian 64-bit IBM Z: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(cross_target s390x s390x s390x)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
