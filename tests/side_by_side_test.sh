#!/usr/bin/env bash
# scripts/side-by-side, as scripts/release and the cross test use it: on two
# cores, with OMP_NUM_THREADS and OMP_THREAD_LIMIT asking for 8 (which plain
# nproc follows), never more than two jobs at once; and every job's exit
# status kept, a failure, a command not found and a death by signal among
# them, each failing job named and the run failing.
#
#   side_by_side_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
fail() {
    echo "side_by_side: $*" >&2
    exit 1
}
rm -rf "$work"
mkdir -p "$work/running" "$work/logs"

# The first two cores this process may use.
allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
two=$(tr ',' '\n' <<<"$allowed" | awk -F- '{
    for (c = $1; c <= ($2 == "" ? $1 : $2) && n < 2; c++) { printf "%s%d", n ? "," : "", c; n++ } }')
[[ $two == *,* ]] || fail "this process may use one core ($allowed): no two jobs can run side by side"
on_two=(taskset -c "$two" env OMP_NUM_THREADS=8 OMP_THREAD_LIMIT=8)
cores=$("${on_two[@]}" "$src/scripts/cores")
[ "$cores" = 2 ] || fail "scripts/cores says $cores on the two cores $two"

# A job: job NAME HOW.  HOW is the status a worker ends with, after marking
# itself running and counting the jobs marked; or kill, or missing.
job() {
    case $2 in
    kill) kill -TERM "$BASHPID" ;;
    missing) randgraph-no-such-command ;;
    esac
    touch "$work/running/$1"
    find "$work/running" -type f | wc -l >>"$work/counts"
    sleep 0.3
    rm "$work/running/$1"
    return "$2"
}
export -f job
export work

# NAME HOW, and the status each job must end with.
printf '%s\n' "a 0" "b 1" "c 0" "d 7" "e kill" "f 0" "g missing" "h 0" >"$work/list"
want=(0 1 0 7 143 0 127 0)
status=0
"${on_two[@]}" "$src/scripts/side-by-side" "$work/logs" job <"$work/list" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "side-by-side ended with status $status, not 1, when jobs failed: $(cat "$work/err")"
k=0
while read -r name how; do
    got=$(cat "$work/logs/$name.status" 2>/dev/null) || fail "no status kept for job $name ($how)"
    [ "$got" = "${want[k]}" ] || fail "job $name ($how) ended with ${want[k]}, but $got was kept"
    if [ "$got" = 0 ]; then
        [[ $(cat "$work/err") != *"side-by-side: $name "* ]] || fail "job $name, which passed, is named a failure"
    else
        [[ $(cat "$work/err") == *"side-by-side: $name failed (status $got)"* ]] ||
            fail "job $name's failure is not named: $(cat "$work/err")"
    fi
    k=$((k + 1))
done <"$work/list"
most=$(sort -n "$work/counts" | tail -n 1)
((most <= 2)) || fail "$most jobs ran at once on two cores"
((most == 2)) || fail "the jobs never ran side by side"
echo "side_by_side: ${#want[@]} jobs, at most $most at once on two cores, each status kept"
