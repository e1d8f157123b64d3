# Shared part of the cross toolchain files.  Each is named for its target's
# GNU triple and sets cross_target to its processor as uname -m names it, its
# Debian architecture, qemu-user's name for it, and the processor as the
# README's table of release files names it (scripts/cross-targets reads
# them too).  Debian's cross g++ for that triple (package g++-TRIPLE),
# linked statically, so that qemu-user runs the program with no target
# libraries installed, as does any Linux of its processor whose kernel is as
# new as its C library asks.
#
# A new target needs Debian's g++-TRIPLE, a qemu-user emulator, and a copy
# of sparc64-linux-gnu.cmake named for its triple, with its own cross_target.
# Then scripts/install-deps installs its g++, the cross test checks it and
# scripts/release makes its tarball.  The README's table of processors needs
# a row for it too: its Debian architecture, the processor, and the kernel
# that `file` names for its static program, less the final ".0".  The docs
# test holds the row to cross_target, and the release test the kernel to
# file's.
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
