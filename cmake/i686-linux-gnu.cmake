# 32-bit x86: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
set(cross_target i686 i386 i386)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
