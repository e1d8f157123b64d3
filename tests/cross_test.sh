#!/usr/bin/env bash
# Builds for other machines must write what this machine's build writes,
# byte for byte: 32-bit x86 and ARM, 64-bit ARM and big-endian s390x, each
# built statically through this project's CMake with Debian's cross g++ and
# run under qemu-user, the clock pinned by libfaketime (which, preloaded into
# qemu, answers the guest's clock calls).  The other tests hold this
# machine's build to the C library's rand.
#
#   cross_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH
set -euo pipefail
src=$1 work=$2 native=$3

fail() {
    echo "cross: $*" >&2
    exit 1
}

faketime_lib=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1 || true)
[ -n "$faketime_lib" ] || fail "libfaketime is not installed (Debian package faketime)"

# The seconds the other tests pin: seed 0, today, past 2^31 and past 2^32.
seconds=("1970-01-01 00:00:00" "2026-12-22 12:34:56" "2040-01-01 00:00:00" "2107-01-01 00:00:01")
moduli=(1 7 10001 1000000 2147483647 -5)
n=100001  # spans many blocks of draws

# Standard output of a run at a pinned second: run WHEN COMMAND...
run() {
    local when=$1
    shift
    LD_PRELOAD=$faketime_lib FAKETIME=$when TZ=UTC "$@" "$n" "$m"
}

for target in i686-linux-gnu:i386 arm-linux-gnueabihf:arm aarch64-linux-gnu:aarch64 s390x-linux-gnu:s390x; do
    triple=${target%%:*}
    qemu=qemu-${target#*:}
    command -v "$triple-g++" >/dev/null || fail "$triple-g++ is not installed (Debian package g++-$triple)"
    command -v "$qemu" >/dev/null || fail "$qemu is not installed (Debian package qemu-user)"
    build=$work/$triple
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$triple.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DRANDGRAPH_TESTS=OFF -DCMAKE_CXX_FLAGS=-Werror >/dev/null
    cmake --build "$build" --target randgraph -j "$(nproc)" >/dev/null
    for when in "${seconds[@]}"; do
        for m in "${moduli[@]}"; do
            run "$when" "$native" >"$build/want"
            run "$when" "$qemu" "$build/randgraph" >"$build/got"
            cmp "$build/want" "$build/got" || fail "$triple differs at $when, n=$n m=$m"
        done
    done
    echo "cross: $triple writes the same bytes at ${#seconds[@]} seconds and ${#moduli[@]} moduli"
done
