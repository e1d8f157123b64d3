#!/usr/bin/env bash
# scripts/side-by-side, as scripts/release and the cross test use it: on two
# cores, or on the one where this process may use no more, with
# OMP_NUM_THREADS and OMP_THREAD_LIMIT asking for 8 (which plain nproc
# follows), as many jobs at once as the cores and never more; and every
# job's exit status kept, a failure, a command not found and a job killed
# whole among them, each failing job named and the run failing.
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

# The first two cores this process may use, or its only one.
allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status)
use=$(tr ',' '\n' <<<"$allowed" | awk -F- '{
    for (c = $1; c <= ($2 == "" ? $1 : $2) && n < 2; c++) { printf "%s%d", n ? "," : "", c; n++ } }')
k=1
[[ $use != *,* ]] || k=2
on_k=(taskset -c "$use" env OMP_NUM_THREADS=8 OMP_THREAD_LIMIT=8)
cores=$("${on_k[@]}" "$src/scripts/cores")
[ "$cores" = "$k" ] || fail "scripts/cores says $cores on the $k cores $use"

# A job: job NAME HOW.  HOW is the status a worker ends with; or missing;
# or kill, the job killed whole by a signal it cannot catch: the process
# side-by-side started, whose parent, kept in $work/parent, must be
# side-by-side.  A worker marks itself (running/PID) and stays until
# side-by-side sleeps with every child of it a marked worker: it can then
# start none until one ends, so their number is its most at once.  A job
# that starts late on a busy machine is waited for, with no sleep of a set
# length; the deadline only ends a hang.
job() {
    case $2 in
    missing) randgraph-no-such-command ;;
    kill) tr '\0' ' ' <"/proc/$PPID/cmdline" >"$work/parent" && kill -KILL "$BASHPID" ;;
    esac
    echo "$1" >"$work/running/$BASHPID"
    until all_held "$PPID"; do
        if ((EPOCHSECONDS > deadline)) || [ ! -e "/proc/$PPID" ]; then
            echo "$1" >>"$work/hung"
            rm "$work/running/$BASHPID"
            return "$2"
        fi
        sleep 0.02
    done
    echo "$at_once" >>"$work/counts"
    rm "$work/running/$BASHPID"
    return "$2"
}

# Whether process $1 is asleep, and every child of it a marked worker;
# their number in at_once.  Its state and its counts of switches, the same
# before and after its children are read, tell that it did not run between
# (to start or reap a child unseen); a child that has ended is listed until
# reaped.  The children from each process's parent, in its stat.
all_held() {
    local before after stat line rest pid n=0
    switches "$1" && before=$snapshot || return 1
    for stat in /proc/[0-9]*/stat; do
        read -r line 2>/dev/null <"$stat" || continue
        rest=${line##*) } # the state, the parent, ...
        rest=${rest#* }
        [ "${rest%% *}" = "$1" ] || continue
        pid=${stat#/proc/}
        [ -e "$work/running/${pid%/stat}" ] || return 1
        n=$((n + 1))
    done
    switches "$1" && after=$snapshot || return 1
    [[ $before == S* && $before == "$after" ]] || return 1
    at_once=$n
}

# Process $1's state and counts of switches, into snapshot.
switches() {
    local key value
    snapshot=
    while read -r key value; do
        case $key in
        State: | voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) snapshot+="${value%% *} " ;;
        esac
    done <"/proc/$1/status"
    [ -n "$snapshot" ]
}
export -f job all_held switches
deadline=$((EPOCHSECONDS + 30))
export work deadline

# The jobs, NAME HOW; each must run, and end as HOW says.
printf '%s\n' "a 0" "b 1" "c 0" "d 7" "e kill" "f 0" "g missing" "h 0" >"$work/list"
status=0
"${on_k[@]}" "$src/scripts/side-by-side" "$work/logs" job <"$work/list" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "side-by-side ended with status $status, not 1, when jobs failed: $(cat "$work/err")"
printf 'side-by-side: %s\n' "b failed (status 1)" "d failed (status 7)" "e failed (status 137)" \
    "g failed (status 127)" >"$work/want"
grep '^side-by-side: ' "$work/err" | diff "$work/want" - ||
    fail "side-by-side did not name each failing job, with its status, and no other: $(cat "$work/err")"
[[ $(cat "$work/parent") == *"/scripts/side-by-side $work/logs job "* ]] ||
    fail "the job to kill whole runs under $(cat "$work/parent"), not side-by-side itself"
[ ! -e "$work/hung" ] || fail "side-by-side never slept with these jobs all running, in 30 s: $(tr '\n' ' ' <"$work/hung")"
[ "$(wc -l <"$work/counts")" = 6 ] || fail "not each job that passed or failed by its status ran"
most=$(sort -n "$work/counts" | tail -n 1)
((most == k)) || fail "the most jobs at once were $most, not $k, the cores that may be used"
echo "side_by_side: 8 jobs, at most $most at once on cores $use, each status kept"
