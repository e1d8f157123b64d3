# 64-bit SPARC: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/sparc64-linux-gnu.cmake
set(cross_target sparc64 sparc64 sparc64)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
