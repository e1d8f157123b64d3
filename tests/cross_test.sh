#!/usr/bin/env bash
# Builds for other machines must write what this machine's build writes,
# byte for byte: every Linux target with a toolchain file in cmake/
# (scripts/cross-targets), 32- and 64-bit, little- and big-endian, each
# built through this project's CMake with Debian's cross g++ and run under
# qemu-user.  The other tests hold this machine's build to the C library's
# rand.
#
# The clock is pinned in the guest by a preload library of the tests' own
# (pin_time.c, built for the guest), loaded into a dynamically linked build
# of the same tree: libfaketime preloaded into qemu reaches no guest where
# qemu is a static program, as on Debian 13.  The static build that the
# toolchain files make is run too, at the real clock.  Here the clock is
# pinned by libfaketime.  Every qemu run has a time limit.
#
#   cross_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME
#
# With TRIPLE QEMU after those, the one target, against this machine's
# graphs already in WORK_DIR/want: how the whole test runs each.
#
# Under qemu-user a 32-bit target first reserves 4 GB of address space: under
# `ulimit -v`, allow this test and the release test 4.5 GB.
set -euo pipefail
test_name=cross
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"
[ $# -eq 4 ] || [ $# -eq 6 ] || fail "usage: $0 SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME [TRIPLE QEMU]"

if [ $# -eq 4 ]; then
    mkdir -p "$work"
    # triple and qemu's name for the machine
    "$src/scripts/cross-targets" | awk '{ print $1, $4 }' >"$work/targets"
    [ -s "$work/targets" ] || fail "no cross toolchain files in $src/cmake"
    while read -r triple machine; do
        command -v "$triple-g++" >/dev/null || fail "$triple-g++ is not installed (Debian package g++-$triple)"
        command -v "qemu-$machine" >/dev/null || fail "qemu-$machine is not installed (Debian package qemu-user)"
    done <"$work/targets"

    native_graphs
    # The graph of a 32-bit clock read as -1: seed 0xFFFFFFFF, this machine's
    # build at that second.
    LD_PRELOAD=$faketime_lib FAKETIME='2106-02-07 06:28:15' TZ=UTC "$native" "$n" 7 >"$work/want/minus1_7"
    ! cmp -s "$work/want/minus1_7" "$work/want/2_7" || fail "seed 0xFFFFFFFF's graph is the one at ${seconds[2]}"
fi

# Standard output of a guest run at second number s: pinned RUNNER s ARGS...
pinned() {
    local runner=$1 when
    when=$(date -u -d "${seconds[$2]}" +%s)
    timeout "$limit" $runner -E LD_PRELOAD="$pin" -E PIN_TIME="$when" "${@:3}"
}

# A guest program's graph at second number s and modulus m:
# guest_graph RUNNER PROGRAM S M.
guest_graph() {
    pinned "$1" "$3" "$2" "$n" "$4"
}

# A guest program's graph of n edges at second number s and modulus 7, into
# FILE, failing unless it ran to the end and wrote something:
# time32_graph RUNNER PROGRAM S FILE.
time32_graph() {
    local what="$triple without 64-bit time at ${seconds[$3]}" status=0 err
    pinned "$1" "$3" "$2" "$n" 7 >"$4" 2>"$4.err" || status=$?
    err=$(head -c 300 "$4.err")
    case $status in
    0) ;;
    124) fail "$what: $(ended "$status")" ;;
    12[5-7]) fail "$what: the runner could not be started (status $status): $err" ;;
    *)
        ((status < 128)) || fail "$what crashed: killed by SIG$(kill -l "$status") (status $status): $err"
        fail "$what failed (status $status), qemu or the program: $err"
        ;;
    esac
    [ -s "$4" ] || fail "$what wrote nothing"
}

# What a file holds, told against a whole graph of n edges between nodes
# below |m|: its header, n edge lines and the closing line.
# graph_shape FILE N M
graph_shape() {
    awk -v n="$2" -v m="${3#-}" '
        NR == 1 && $0 != "graph G" || NR == 2 && $0 != "{" || NR == 3 && $0 != "   node [shape=\"circle\"]" {
            print "line " NR " is no header line: " $0; bad = 1; exit
        }
        NR > 3 && NR <= n + 3 && !($0 ~ /^   [0-9]+ -- [0-9]+$/ && $1 < m && $3 < m) {
            print "line " NR " is no edge between nodes below " m ": " $0; bad = 1; exit
        }
        NR == n + 4 && $0 != "}" { print "line " NR " is not the closing }: " $0; bad = 1; exit }
        END {
            if (bad) exit
            if (NR != n + 4) print NR " lines, not the " n + 4 " of a whole graph"
            else print "another whole graph"
        }' "$1"
}

check_target() {
    local triple=$1 qemu=qemu-$2 build=$work/$1 pin
    local guest="$qemu -L /usr/$triple"
    # The build as shipped: static, at the real clock.
    configure_and_build "$build/static" "$triple"
    same_at_real_clock "$triple (static)" "$build" "$qemu" "$build/static/randgraph"
    # The same tree linked dynamically, for the pinned clock.
    configure_and_build "$build/dynamic" "$triple" "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc"
    # In a plain folder of its own: LD_PRELOAD splits at spaces and colons,
    # which the work folder's path may have.
    pin_dir=$(mktemp -d /tmp/randgraph-pin.XXXXXX)
    trap 'rm -rf "$pin_dir"' EXIT
    pin=$pin_dir/pin_time.so
    "$triple-gcc" -O2 -Wall -Wextra -Werror -shared -fPIC -D_TIME_BITS=64 -D_FILE_OFFSET_BITS=64 \
        -o "$pin" "$src/tests/pin_time.c"
    check_pinned "$triple under $qemu" "$work/want" "$build/got" guest_graph "$guest" "$build/dynamic/randgraph"
    # 32-bit x86 keeps a 32-bit time_t unless asked: without the build's
    # 64-bit time flags the clock reads -1 past 2038.  Such a build must run
    # to the end and write the right graph before 2038 and, at 2040, seed
    # 0xFFFFFFFF's.
    if [ "$triple" = i686-linux-gnu ]; then
        configure_and_build "$build/time32" "$triple" "-DCMAKE_CXX_FLAGS=-Werror -U_TIME_BITS -U_FILE_OFFSET_BITS" \
            "-DCMAKE_EXE_LINKER_FLAGS=-static-libstdc++ -static-libgcc"
        time32_graph "$guest" "$build/time32/randgraph" 0 "$build/time32-0"
        cmp -s "$work/want/0_7" "$build/time32-0" ||
            fail "$triple without 64-bit time differs at ${seconds[0]}: the pinned clock does not reach it"
        time32_graph "$guest" "$build/time32/randgraph" 2 "$build/time32-2"
        if ! cmp -s "$work/want/minus1_7" "$build/time32-2"; then
            cmp -s "$work/want/2_7" "$build/time32-2" &&
                fail "$triple without 64-bit time is right at ${seconds[2]}: the test cannot tell the flags matter"
            fail "$triple without 64-bit time at ${seconds[2]}: not the graph of the clock read as -1," \
                "seed 0xFFFFFFFF's, but $(graph_shape "$build/time32-2" "$n" 7)"
        fi
    fi
    echo "cross: $triple writes the same bytes at ${#seconds[@]} seconds and ${#moduli[@]} moduli"
}

if [ $# -eq 6 ]; then
    check_target "$5" "$6"
    exit
fi
# The targets side by side (scripts/side-by-side), each into its own log;
# then every log, in the targets' order.
status=0
"$src/scripts/side-by-side" "$work" "$0" "$@" <"$work/targets" || status=$?
while read -r triple _; do
    cat "$work/$triple.log"
done <"$work/targets"
exit "$status"
