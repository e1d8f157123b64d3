# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/riscv64-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target riscv64 riscv64 riscv64 "64-bit RISC-V")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
