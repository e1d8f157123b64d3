#!/usr/bin/env bash
# scripts/jobs.bash, as scripts/release and the cross test use it under
# set -euo pipefail: never more jobs at once than its bound, and every
# job's exit status kept in the order started, a failure, a command not
# found and a death by signal among them, the caller going on after each.
#
#   jobs_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
fail() {
    echo "jobs: $*" >&2
    exit 1
}
rm -rf "$work"
mkdir -p "$work/running"

# shellcheck source=scripts/jobs.bash
. "$src/scripts/jobs.bash"
[ "$jobs_max" = "$(nproc)" ] || fail "the bound is $jobs_max, not nproc's $(nproc)"
jobs_max=3

# A job that marks itself running, counts the jobs marked, and ends with
# STATUS: worker NUMBER STATUS.  The most jobs seen at once go to a file.
worker() {
    touch "$work/running/$1"
    local now
    now=$(find "$work/running" -type f | wc -l)
    echo "$now" >>"$work/counts"
    sleep 0.2
    rm "$work/running/$1"
    return "$2"
}
killed() {
    kill -TERM "$BASHPID"
}

# number: the status each worker ends with
want=(0 1 0 2 0 0 7 0 1 0 0 3)
for k in "${!want[@]}"; do
    job worker "$k" "${want[k]}"
    # The caller's own work between jobs, as the cross test's mkdir.
    mkdir -p "$work/between"
done
job killed
job randgraph-no-such-command
job worker last 0
jobs_wait
want+=(143 127 0)

[ "${#job_status[@]}" = "${#want[@]}" ] || fail "${#job_status[@]} statuses for ${#want[@]} jobs"
for k in "${!want[@]}"; do
    [ "${job_status[k]}" = "${want[k]}" ] ||
        fail "job $k (${job_names[k]}) ended with ${want[k]}, but ${job_status[k]} was kept"
done
[ "${job_names[0]}" = "worker 0 0" ] || fail "the first job is named '${job_names[0]}', not 'worker 0 0'"
most=$(sort -n "$work/counts" | tail -n 1)
((most <= 3)) || fail "$most jobs ran at once, past the bound of 3"
((most > 1)) || fail "the jobs never ran side by side"
echo "jobs: ${#want[@]} jobs, at most $most at once, each status kept in order"
