# Commands run side by side in the background, no more at once than the
# cores this process may use (nproc, which honours taskset and cpusets):
# each is a build of its own, with its compilers' memory, and on a small
# machine all at once run it out of memory.  Sourced by bash 5.1 or newer
# (wait -n -p), by scripts/release and tests/cross_test.sh:
#
#   job COMMAND...   run COMMAND in the background, once fewer than the
#                    cores' number of jobs run; its name is "COMMAND..."
#   jobs_wait        wait for every job; then job_names and job_status hold
#                    each job's name and exit status, in the order started
job_names=() job_status=()
jobs_max=$(nproc)
declare -gA jobs_running=() # pid: index in job_names

# Wait for one running job to end, keeping its status.  wait -n knows
# only the jobs bash has not yet reported: one killed by a signal while a
# command ran in the foreground is reported at once, and gone from its
# list, but wait PID still gives its status.
jobs_reap() {
    local pid status=0
    for pid in "${!jobs_running[@]}"; do
        kill -0 "$pid" 2>/dev/null || {
            wait "$pid" || status=$?
            jobs_record "$pid" "$status"
            return
        }
    done
    pid=
    wait -n -p pid "${!jobs_running[@]}" || status=$?
    [ -n "${pid:-}" ] || {
        echo "jobs: none of the running jobs could be waited for (status $status)" >&2
        exit 1
    }
    jobs_record "$pid" "$status"
}

# jobs_record PID STATUS: the job has ended so.
jobs_record() {
    job_status[${jobs_running[$1]}]=$2
    unset "jobs_running[$1]"
}

job() {
    while ((${#jobs_running[@]} >= jobs_max)); do
        jobs_reap
    done
    "$@" &
    jobs_running[$!]=${#job_names[@]}
    job_names+=("$*")
}

jobs_wait() {
    while ((${#jobs_running[@]} > 0)); do
        jobs_reap
    done
}
