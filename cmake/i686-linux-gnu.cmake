# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/i686-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target i686 i386 i386 "32-bit x86")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
