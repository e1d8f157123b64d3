# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target aarch64 arm64 aarch64 "64-bit ARM")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
