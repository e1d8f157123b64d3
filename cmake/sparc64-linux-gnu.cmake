# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/sparc64-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target sparc64 sparc64 sparc64 "64-bit SPARC")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
