# Shared part of the cross toolchain files, each named for its target's GNU
# triple and setting cross_target to its processor as uname -m names it, its
# Debian architecture and qemu-user's name for it (scripts/cross-targets
# reads them too).  Debian's cross g++ for that triple (package g++-TRIPLE),
# linked statically, so that qemu-user runs the program with no target
# libraries installed, as does any Linux of its processor whose kernel is as
# new as its C library asks.
get_filename_component(cross_triple ${CMAKE_PARENT_LIST_FILE} NAME_WE)
list(GET cross_target 0 CMAKE_SYSTEM_PROCESSOR)
list(GET cross_target 1 RANDGRAPH_DEBIAN_ARCH)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_CXX_COMPILER ${cross_triple}-g++)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
set(CMAKE_FIND_ROOT_PATH /usr/${cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
