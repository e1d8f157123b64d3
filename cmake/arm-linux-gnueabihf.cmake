# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target armv7l armhf arm "32-bit ARM, hard float")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
