# 32-bit ARM (soft float, armel) with Debian's g++-arm-linux-gnueabi: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake
set(cross_triple arm-linux-gnueabi)
set(CMAKE_SYSTEM_PROCESSOR armv5tel)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
