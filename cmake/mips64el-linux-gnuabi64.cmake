# little-endian 64-bit MIPS with Debian's g++-mips64el-linux-gnuabi64: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mips64el-linux-gnuabi64.cmake
set(cross_triple mips64el-linux-gnuabi64)
set(CMAKE_SYSTEM_PROCESSOR mips64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
