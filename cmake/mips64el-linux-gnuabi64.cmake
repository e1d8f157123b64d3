# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mips64el-linux-gnuabi64.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target mips64 mips64el mips64el "64-bit MIPS, little-endian")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
