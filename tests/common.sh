# The common part of the shell tests that build the program for another
# system and check it against this machine's build, sourced by each:
#
#   NAME_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME
#
# It sets src, work, native and faketime_lib from those arguments, seconds
# and moduli from pinned.txt, n and limit; and it defines fail, ended,
# native_graphs, check_pinned, same_at_real_clock, configure_and_build,
# start_wine and wine_pinned.  The including script sets test_name first.
src=$1 work=$2 native=$3 faketime_lib=$4
n=100001 # spans many blocks of draws
limit=120 # seconds for any one run under qemu or Wine, a Wine prefix's creation included

# Stop the test, naming it: fail MESSAGE...
fail() {
    echo "$test_name: $*" >&2
    exit 1
}

# How a run under `timeout "$limit"` ended, for a message: its exit status,
# and where timeout stopped it, the limit it hit: ended STATUS.
ended() {
    if [ "$1" = 124 ]; then
        echo "status 124: stopped at its time limit of $limit s"
    else
        echo "status $1"
    fi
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

# A program must write what this machine's build writes at the real clock,
# in the same second, for n edges at every modulus: same_at_real_clock NAME
# DIR COMMAND..., with DIR for its files.  Where the second changes between
# the two runs, the pair runs again.  The C library may read a coarse clock
# a few milliseconds behind date's, so a try at a second's very start can
# see two seconds; one try that matches is enough, since another second's
# graph never does.
same_at_real_clock() {
    local name=$1 dir=$2 m s t within
    for m in "${moduli[@]}"; do
        within=0
        for t in $(seq 20); do
            s=$(date +%s)
            "$native" "$n" "$m" >"$dir/want-now"
            timeout "$limit" "${@:3}" "$n" "$m" >"$dir/got-now" || fail "$name failed at n=$n m=$m ($(ended $?))"
            [ "$(date +%s)" = "$s" ] || continue
            within=$((within + 1))
            ! cmp -s "$dir/want-now" "$dir/got-now" || continue 2
        done
        [ "$within" -gt 0 ] || fail "$name: no two runs at n=$n m=$m fell within one second"
        fail "$name differs at the real clock at n=$n m=$m, in all $within tries within one second"
    done
}

# A program must write, at every pinned second and modulus, what this
# machine's build writes there: check_pinned NAME WANT_DIR GOT COMMAND...
# COMMAND, with the second's number and the modulus appended, writes the
# graph of n edges, kept in the file GOT; WANT_DIR holds this machine's as
# native_graphs names them.
check_pinned() {
    local name=$1 want=$2 got=$3 s m
    for s in "${!seconds[@]}"; do
        for m in "${moduli[@]}"; do
            "${@:4}" "$s" "$m" >"$got" || fail "$name failed at ${seconds[s]}, n=$n m=$m ($(ended $?))"
            cmp "$want/${s}_$m" "$got" || fail "$name differs at ${seconds[s]}, n=$n m=$m"
        done
    done
}

# The program alone, built through this project's CMake with a toolchain
# file of cmake/: configure_and_build BUILD_DIR TOOLCHAIN CMAKE_ARGS...
configure_and_build() {
    cmake -S "$src" -B "$1" -DCMAKE_TOOLCHAIN_FILE="$src/cmake/$2.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DRANDGRAPH_TESTS=OFF -DCMAKE_CXX_FLAGS=-Werror "${@:3}" >/dev/null
    cmake --build "$1" --target randgraph >/dev/null
}

# 64-bit Wine in a prefix of the test's own: start_wine PREFIX.  Its
# wineserver is started at the real clock (one started under a frozen clock
# never exits) and stopped when the test ends; no other process is touched.
loader=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
start_wine() {
    [ -x "$loader" ] && [ -x "$wineserver" ] || fail "64-bit Wine is not installed (Debian package wine64)"
    export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    unset DISPLAY WAYLAND_DISPLAY
    trap 'timeout 60 "$wineserver" -k 2>/dev/null || true' EXIT
    mkdir -p "$WINEPREFIX"
    timeout "$limit" "$wineserver" -p || fail "wineserver does not start ($(ended $?))"
}

# A Windows program's standard output under Wine at a pinned second:
# wine_pinned "YYYY-MM-DD hh:mm:ss" EXE ARGS...
wine_pinned() {
    LD_PRELOAD=$faketime_lib FAKETIME=$1 TZ=UTC timeout "$limit" "$loader" "${@:2}"
}
