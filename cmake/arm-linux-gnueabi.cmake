# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target armv5tel armel arm "32-bit ARM, soft float")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
