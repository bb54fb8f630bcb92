#!/usr/bin/env bash
# Tests scripts/slurm-census.sh on a real one-node Slurm cluster: Debian's
# slurm-wlm and munge, whose daemons (munged, slurmctld, slurmd) this script
# starts with a minimal configuration in a scratch folder of its own, on ports
# and a munge socket of its own, and stops at the end by their process ids.
# Needs root, as slurmd and munged do; the packages come from
# scripts/packages.sh.
#
#   scripts/test-slurm-census.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
census=$build/tools/census/gapeaks-census
script=$PWD/scripts/slurm-census.sh
if [ "$(id -u)" -ne 0 ]; then
    exec sudo bash "$0" "$build"
fi
[ -x "$census" ] || { echo "test-slurm-census.sh: no $census: build it first" >&2; exit 2; }

scratch=$(mktemp -d /tmp/gapeaks-slurm.XXXXXX)
chmod 755 "$scratch"
pids=()
# A daemon's process id, from the file it writes once it has started.
remember_pid() {
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        if [ -s "$1" ]; then
            pids=("$(cat "$1")" "${pids[@]}")
            return
        fi
        sleep 0.1
    done
    echo "test-slurm-census.sh: no $1: the daemon did not start" >&2
    exit 1
}
stop_cluster() {
    local pid tries
    for pid in "${pids[@]}"; do
        kill "$pid" 2> /dev/null || continue
        # The daemons are not this shell's children: wait for them by id.
        for ((tries = 0; tries < 100; tries++)); do
            kill -0 "$pid" 2> /dev/null || break
            sleep 0.1
        done
        kill -KILL "$pid" 2> /dev/null || true
    done
    rm -rf "$scratch"
}
trap stop_cluster EXIT

# Munge, with a key and a socket of its own.
mkdir -p "$scratch/munge" "$scratch/state" "$scratch/spool"
dd if=/dev/urandom of="$scratch/munge/munge.key" bs=1024 count=1 status=none
chown -R munge:munge "$scratch/munge"
chmod 400 "$scratch/munge/munge.key"
socket=$scratch/munge/munge.socket
runuser -u munge -- /usr/sbin/munged --socket="$socket" --key-file="$scratch/munge/munge.key" \
    --pid-file="$scratch/munge/munged.pid" --log-file="$scratch/munge/munged.log" \
    --seed-file="$scratch/munge/munged.seed"
remember_pid "$scratch/munge/munged.pid"

# Two free ports, for the controller and the node.
port=16817
while (exec 3<> "/dev/tcp/127.0.0.1/$port") 2> /dev/null ||
    (exec 3<> "/dev/tcp/127.0.0.1/$((port + 1))") 2> /dev/null; do
    port=$((port + 10))
done
export SLURM_CONF=$scratch/slurm.conf
cat > "$SLURM_CONF" << EOF
ClusterName=gapeakstest
SlurmctldHost=localhost
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=root
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
StateSaveLocation=$scratch/state
SlurmdSpoolDir=$scratch/spool
SlurmctldPidFile=$scratch/slurmctld.pid
SlurmdPidFile=$scratch/slurmd.pid
SlurmctldLogFile=$scratch/slurmctld.log
SlurmdLogFile=$scratch/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
ReturnToService=2
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
JobCompType=jobcomp/none
AccountingStorageType=accounting_storage/none
NodeName=localhost CPUs=$(nproc) State=UNKNOWN
PartitionName=debug Nodes=localhost Default=YES MaxTime=INFINITE State=UP
EOF
slurmctld -f "$SLURM_CONF"
remember_pid "$scratch/slurmctld.pid"
slurmd -f "$SLURM_CONF" -N localhost
remember_pid "$scratch/slurmd.pid"
for ((tries = 0; ; tries++)); do
    [ "$(sinfo -h -o %T 2> /dev/null)" = idle ] && break
    if ((tries == 300)); then
        echo "test-slurm-census.sh: the node did not become idle:" >&2
        tail -n 5 "$scratch/slurmctld.log" "$scratch/slurmd.log" >&2
        exit 1
    fi
    sleep 0.1
done

passed=0 failed=0
check() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "PASS $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name"
    fi
}

# What needs no cluster first: the job scripts and the refusals.
check "the job scripts and the refusals, with stand-ins for Slurm" \
    bash scripts/test-slurm-census-jobs.sh "$build"

# The reference: one census of the same seeds.
seeds=0:19999
"$census" --seeds "$seeds" --generations 50 --plot "$scratch/one.png" > "$scratch/one.csv" 2> /dev/null

# A census program that fails for the seeds in the file fail-task, while it
# is there, and notes every call.
wrapper=$scratch/census-wrapper.sh
cat > "$wrapper" << EOF
#!/usr/bin/env bash
echo "\$*" >> "$scratch/calls.log"
if [ -e "$scratch/fail-task" ] && [[ " \$* " == *" --seeds \$(cat "$scratch/fail-task") "* ]]; then
    echo "census wrapper: failing as told" >&2
    exit 3
fi
exec "$census" "\$@"
EOF
chmod +x "$wrapper"

run() { # DIR CENSUS: the script over the seeds in 4 tasks, waiting
    "$script" --seeds "$seeds" --tasks 4 --out "$scratch/$1" --census "$2" --wait \
        -- --generations 50 > "$scratch/$1.out" 2> "$scratch/$1.err"
}

bad_arguments_refused() {
    local status=0
    "$script" --seeds 5:4 --tasks 2 --out "$scratch/bad" 2> "$scratch/bad.err" || status=$?
    [ $status -eq 2 ] && grep -q -- '--seeds: need 0 <= A <= B' "$scratch/bad.err" &&
        ! "$script" --seeds 0:9 --tasks 2 --out "$scratch/bad" -- --seeds 0:1 2> /dev/null &&
        [ ! -e "$scratch/bad" ]
}
check "bad arguments are refused before anything is queued" bad_arguments_refused

whole() {
    run whole "$census" &&
        grep -qx 'tasks [0-9]*' "$scratch/whole.out" && grep -qx 'merge [0-9]*' "$scratch/whole.out" &&
        cmp "$scratch/whole/census.csv" "$scratch/one.csv" &&
        cmp "$scratch/whole/census.png" "$scratch/one.png"
}
check "4 tasks and their merge write what one census writes, byte for byte" whole

failed_task() {
    echo 10000:14999 > "$scratch/fail-task"
    local status=0
    run failing "$wrapper" || status=$?
    rm "$scratch/fail-task"
    [ $status -eq 1 ] &&
        grep -q 'task 2 (seeds 10000 to 14999) failed' "$scratch/failing.err" &&
        grep -q 'the merge did not start' "$scratch/failing.err" &&
        [ ! -e "$scratch/failing/census.csv" ] && [ ! -e "$scratch/failing/task-2.tally" ]
}
check "a failed task leaves the merge unstarted and is named" failed_task

resubmitted() {
    : > "$scratch/calls.log"
    run failing "$wrapper" &&
        [ "$(grep -c -- '--tally' "$scratch/calls.log")" -eq 2 ] && # task 2 and the merge
        grep -q -- "--seeds 10000:14999 --tally $scratch/failing/task-2.tally" "$scratch/calls.log" &&
        grep -q '1 of 4 tasks submitted as job [0-9]*: 2$' "$scratch/failing.err" &&
        cmp "$scratch/failing/census.csv" "$scratch/one.csv"
}
check "running it again runs only the failed task, then the merge" resubmitted

# A 2 x 2 sweep in 4 tasks per combination, one array of 16, against the
# local sweep of the same seeds.
sweep_on_the_cluster() {
    local values='population-size=40,60;mutations=1,4'
    "$census" --seeds "$seeds" --generations 50 --sweep "$values" --plot "$scratch/sweep.png" \
        > "$scratch/sweep.csv" 2> /dev/null &&
        "$script" --seeds "$seeds" --tasks 4 --out "$scratch/sweep" --census "$census" \
            --sweep "$values" --wait -- --generations 50 > "$scratch/sweep.out" 2> "$scratch/sweep.err" &&
        grep -q '16 of 16 tasks submitted' "$scratch/sweep.err" &&
        cmp "$scratch/sweep/census.csv" "$scratch/sweep.csv" &&
        cmp "$scratch/sweep/census.png" "$scratch/sweep.png"
}
check "a 2 x 2 sweep on the cluster writes what the local sweep writes, byte for byte" \
    sweep_on_the_cluster

# A folder whose name holds a line break, shell text and sbatch's pattern
# characters: the tasks run it as a name, from the folder they were submitted
# in, and their logs land in it.
odd_folder() {
    local dir=$scratch/$'odd %j %a %% 100%\ntouch PWNED' work=$scratch/work
    mkdir "$work"
    (cd "$work" && "$script" --seeds "$seeds" --tasks 4 --out "$dir" --census "$census" --wait \
        -- --generations 50 > "$scratch/odd.out" 2> "$scratch/odd.err") &&
        cmp "$dir/census.csv" "$scratch/one.csv" &&
        [ "$(cd "$dir/logs" && echo *)" = "check.out merge.out task-0.out task-1.out task-2.out task-3.out" ] &&
        grep -q '^gapeaks-census: 20000 runs' "$scratch/odd.err" &&
        [ -z "$(ls -A "$work")" ]
}
check "a folder of any name but a backslash holds the census and its logs" odd_folder

if [ $failed -gt 0 ]; then
    for file in "$scratch"/*.err; do
        echo "--- $file" >&2
        cat "$file" >&2
    done
fi
echo "slurm: $passed passed, $failed failed"
[ $failed -eq 0 ]
