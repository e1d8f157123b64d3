# The common part of the shell tests that build the program for another
# system and check it against this machine's build, sourced by each:
#
#   NAME_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME
#
# It sets src, work, native and faketime_lib from those arguments, seconds
# and moduli from pinned.txt, and n; and it defines fail, native_graphs and
# configure_and_build.  The including script sets test_name first.
src=$1 work=$2 native=$3 faketime_lib=$4
n=100001 # spans many blocks of draws

# Stop the test, naming it: fail MESSAGE...
fail() {
    echo "$test_name: $*" >&2
    exit 1
}

[ -n "$faketime_lib" ] && [ -r "$faketime_lib" ] || fail "libfaketime is not installed (Debian package faketime)"

# The seconds and moduli every build is checked at, as the C++ tests read them.
mapfile -t seconds < <(sed -n 's/^second //p' "$src/tests/pinned.txt")
mapfile -t moduli < <(sed -n 's/^modulus //p' "$src/tests/pinned.txt")

# What this machine's build writes for n edges at second number s and each
# modulus m, into $work/want/s_m.
native_graphs() {
    local s m
    mkdir -p "$work/want"
    for s in "${!seconds[@]}"; do
        for m in "${moduli[@]}"; do
            LD_PRELOAD=$faketime_lib FAKETIME=${seconds[s]} TZ=UTC "$native" "$n" "$m" >"$work/want/${s}_$m"
        done
    done
}

# The program alone, built through this project's CMake with a toolchain
# file of cmake/: configure_and_build BUILD_DIR TOOLCHAIN CMAKE_ARGS...
configure_and_build() {
    cmake -S "$src" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$2.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DRANDGRAPH_TESTS=OFF -DCMAKE_CXX_FLAGS=-Werror "${@:3}" >/dev/null
    cmake --build "$1" --target randgraph -j 2 >/dev/null
}
