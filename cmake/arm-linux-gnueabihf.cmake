# 32-bit ARM (hard float) with Debian's g++-arm-linux-gnueabihf: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabihf.cmake
set(cross_triple arm-linux-gnueabihf)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
