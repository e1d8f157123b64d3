# 64-bit RISC-V: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/riscv64-linux-gnu.cmake
set(cross_target riscv64 riscv64 riscv64)  # uname -m, Debian architecture, qemu-user
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
