# big-endian 32-bit POWER with Debian's g++-powerpc-linux-gnu: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/powerpc-linux-gnu.cmake
set(cross_triple powerpc-linux-gnu)
set(CMAKE_SYSTEM_PROCESSOR ppc)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
