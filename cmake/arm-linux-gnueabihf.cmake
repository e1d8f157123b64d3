# 32-bit ARM, hard float: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(cross_target armv7l armhf arm)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
