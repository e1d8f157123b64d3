# 64-bit ARM: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(cross_target aarch64 arm64 aarch64)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
