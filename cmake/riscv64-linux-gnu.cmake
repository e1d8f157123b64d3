# 64-bit RISC-V with Debian's g++-riscv64-linux-gnu: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/riscv64-linux-gnu.cmake
set(cross_triple riscv64-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
