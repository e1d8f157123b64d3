# cmake -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
# (cross_target: uname -m, Debian architecture, qemu-user, processor)
set(cross_target s390x s390x s390x "IBM Z")
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
