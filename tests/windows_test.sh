#!/usr/bin/env bash
# The Windows build must write what this machine's build writes, with each
# line ending CR LF: randgraph.exe, built through this project's CMake with
# Debian's MinGW-w64 and run under 64-bit Wine at pinned seconds; and the
# usage line and the error for m = 0 as on Linux.
#
# The clock is pinned by libfaketime preloaded into Wine's 64-bit loader, in
# a Wine prefix of the work directory's own (common.sh's start_wine).
#
#   windows_test.sh SOURCE_DIR WORK_DIR NATIVE_RANDGRAPH LIBFAKETIME
set -euo pipefail
test_name=windows
# shellcheck source=tests/common.sh
. "$(dirname "$0")/common.sh"

command -v x86_64-w64-mingw32-g++ >/dev/null ||
    fail "x86_64-w64-mingw32-g++ is not installed (Debian package g++-mingw-w64-x86-64-win32)"

build=$work/build
configure_and_build "$build" x86_64-w64-mingw32
exe=$build/randgraph.exe

start_wine "$work/prefix"
# The first run in a new prefix sets it up and says so on standard error.
timeout "$limit" "$loader" "$exe" >/dev/null 2>&1 || fail "randgraph.exe does not start under Wine ($(ended $?))"

# randgraph.exe's graph at second number s and modulus m: exe_graph S M.
exe_graph() {
    wine_pinned "${seconds[$1]}" "$exe" "$n" "$2"
}

# This machine's graphs with CR LF line ends.
native_graphs
mkdir -p "$work/want-crlf"
for f in "$work"/want/*; do
    sed 's/$/\r/' "$f" >"$work/want-crlf/${f##*/}"
done
check_pinned randgraph.exe "$work/want-crlf" "$work/got" exe_graph

# The usage line: argv[0] as Windows passes it, no line break, status 0.
usage=$(timeout "$limit" "$loader" "$exe"; ended $?)
[[ $usage == "Usage: "*'randgraph.exe <n> <m>status 0' ]] || fail "usage line: $usage"

# m = 0: the message alone, on standard error, status 1.
status=0
timeout "$limit" "$loader" "$exe" 3 0 >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "m = 0: $(ended "$status"), not status 1"
[ ! -s "$work/out" ] || fail "m = 0: wrote to standard output"
[[ $(cat "$work/err") == *'randgraph.exe: m must not be 0 when n is positive'$'\r' ]] ||
    fail "m = 0: standard error: $(cat "$work/err")"

echo "windows: randgraph.exe writes the same graph with CR LF at ${#seconds[@]} seconds and" \
    "${#moduli[@]} moduli; usage and the m = 0 error as on Linux"
