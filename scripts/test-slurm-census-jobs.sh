#!/usr/bin/env bash
# Tests what scripts/slurm-census.sh writes and refuses without a cluster:
# stand-ins for sbatch, squeue and scontrol note what they are given, and the
# job scripts are then run as Slurm runs them, in the submitting folder with
# SLURM_ARRAY_TASK_ID set. The real cluster's test is
# scripts/test-slurm-census.sh.
#
#   scripts/test-slurm-census-jobs.sh [BUILD_DIR]    (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" && pwd)
census=$build/tools/census/gapeaks-census
script=$PWD/scripts/slurm-census.sh
[ -x "$census" ] || { echo "test-slurm-census-jobs.sh: no $census: build it first" >&2; exit 2; }

scratch=$(mktemp -d /tmp/gapeaks-slurm-jobs.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# Slurm's commands as stand-ins: sbatch answers with the next job id, squeue
# knows no job, and each notes its arguments.
slurm=$scratch/slurm
mkdir "$slurm"
for command in sbatch squeue scontrol; do
    cat > "$slurm/$command" << EOF
#!/usr/bin/env bash
printf '%s\n' "$command \$*" >> "$scratch/slurm.log"
if [ $command = sbatch ]; then
    echo \$((\$(grep -c '^sbatch ' "$scratch/slurm.log") + 100))
fi
EOF
    chmod +x "$slurm/$command"
done

# The PATH of a machine without the one Slurm command named: every program
# of this PATH, linked into a folder, without Slurm's, and the stand-ins of
# the other two.
path_without() {
    local bin=$scratch/without-$1 folder command folders
    mkdir "$bin"
    IFS=: read -r -a folders <<< "$PATH"
    for folder in "${folders[@]}"; do
        [ -d "$folder" ] && ln -s "$folder"/* "$bin"/ 2> /dev/null || true
    done
    for command in sbatch squeue scontrol; do
        rm -f "$bin/$command"
        [ "$command" = "$1" ] || ln -s "$slurm/$command" "$bin/$command"
    done
    echo "$bin"
}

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

seeds=0:99
"$census" --seeds "$seeds" --generations 20 --plot "$scratch/one.png" > "$scratch/one.csv" 2> /dev/null

# The census program by a path of the same kind as the folders below.
odd_bin="$scratch/bin \$(touch PWNED) \`touch PWNED\`"
mkdir "$odd_bin"
ln -s "$census" "$odd_bin/gapeaks-census"

# Submits with the stand-ins from an empty folder, then runs the three tasks
# and the merge there as Slurm would: every file they make is in DIR, and
# none in the folder they run in.
jobs_run_as_written() {
    local dir=$scratch/$1 work=$scratch/work i
    rm -rf "$work"
    mkdir "$work"
    (cd "$work" && PATH=$slurm:$PATH "$script" --seeds "$seeds" --tasks 3 --out "$dir" \
        --census "$odd_bin/gapeaks-census" -- --generations 20 > /dev/null 2> "$scratch/jobs.err") &&
        for i in 0 1 2; do
            (cd "$work" && SLURM_ARRAY_TASK_ID=$i bash "$dir/jobs/task.sh" 2> "$scratch/task.err") || return 1
        done &&
        (cd "$work" && bash "$dir/jobs/merge.sh" 2> /dev/null) &&
        cmp "$dir/census.csv" "$scratch/one.csv" && cmp "$dir/census.png" "$scratch/one.png" &&
        [ -z "$(ls -A "$work")" ] && [ -z "$(find "$scratch" -name 'PWNED*')" ]
}
for name in $'runs\ntouch PWNED' '$(touch PWNED)' '`touch PWNED`' "it's \"quoted\"; touch PWNED" \
    '%j %a 100%% $HOME *'; do
    check "the job scripts run a folder named $(printf %q "$name") as a name, not as code" \
        jobs_run_as_written "$name"
done

# A task stopped part way (cancelled, or out of time) keeps the tally of the
# seeds it ran: run again, the script submits it, and the task resumes that
# tally instead of running its seeds again. The stopped tally is made here as
# the census writes one: that of the seeds run, asked for up to LAST, with
# where it stopped.
logging=$scratch/census-logging.sh
cat > "$logging" << EOF
#!/usr/bin/env bash
echo "\$*" >> "$scratch/calls.log"
exec "$census" "\$@"
EOF
chmod +x "$logging"
stopped_tally() { # FILE FIRST RAN LAST
    "$census" --seeds "$2:$3" --generations 20 --tally "$1" > /dev/null 2>&1 &&
        python3 - "$@" << 'EOF'
import sys, zlib
path, first, ran, last = sys.argv[1], *map(int, sys.argv[2:])
text = open(path).read()
body = text[:text.rindex("crc32 ")]
runs = f"runs {ran - first + 1}\n"
body = body.replace(f"seeds {first}:{ran}\n{runs}",
                    f"seeds {first}:{last}\n{runs}stopped_before {ran + 1}\n", 1)
open(path, "w").write(body + "crc32 %08x\n" % zlib.crc32(body.encode()))
EOF
}
partial_task_resumed() {
    local dir=$scratch/partial i
    submit_partial() {
        PATH=$slurm:$PATH "$script" --seeds "$seeds" --tasks 3 --out "$dir" --census "$logging" \
            -- --generations 20 --threads 2 > /dev/null 2> "$scratch/partial.err"
    }
    submit_partial &&
        for i in 0 2; do
            SLURM_ARRAY_TASK_ID=$i bash "$dir/jobs/task.sh" 2> /dev/null || return 1
        done &&
        stopped_tally "$dir/task-1.tally" 34 49 66 && submit_partial &&
        grep -qx 'slurm-census.sh: 1 of 3 tasks submitted as job [0-9]*: 1' "$scratch/partial.err" &&
        grep -qx 'slurm-census.sh: task 1 resumes its partial tally, stopped before seed 50' \
            "$scratch/partial.err" &&
        : > "$scratch/calls.log" && SLURM_ARRAY_TASK_ID=1 bash "$dir/jobs/task.sh" 2> /dev/null &&
        [ "$(tail -n 1 "$scratch/calls.log")" = \
            "--resume $dir/task-1.tally --tally $dir/task-1.tally --threads 2" ] &&
        bash "$dir/jobs/merge.sh" 2> /dev/null &&
        cmp "$dir/census.csv" "$scratch/one.csv" && cmp "$dir/census.png" "$scratch/one.png" &&
        "$census" --seeds 34:66 --generations 20 --tally "$scratch/share-1.tally" > /dev/null 2>&1 &&
        cmp "$dir/task-1.tally" "$scratch/share-1.tally"
}
check "a task stopped part way resumes its tally when run again" partial_task_resumed

# A sweep's combinations times the seeds' shares, each task run as Slurm
# runs it: the merge writes the table and the picture of the local sweep.
sweep_jobs_merge() {
    local dir=$scratch/sweep values='population-size=40,60;mutations=1,4' i
    "$census" --seeds "$seeds" --generations 20 --elites 0 --sweep "$values" \
        --plot "$scratch/sweep.png" > "$scratch/sweep.csv" 2> /dev/null &&
        PATH=$slurm:$PATH "$script" --seeds "$seeds" --tasks 2 --out "$dir" --census "$census" \
            --sweep "$values" -- --generations 20 --elites 0 > /dev/null 2> "$scratch/sweep.err" &&
        grep -qx 'slurm-census.sh: 8 of 8 tasks submitted as job [0-9]*: 0,1,2,3,4,5,6,7' \
            "$scratch/sweep.err" &&
        for i in 0 1 2 3 4 5 6 7; do
            SLURM_ARRAY_TASK_ID=$i bash "$dir/jobs/task.sh" 2> /dev/null || return 1
        done &&
        bash "$dir/jobs/merge.sh" 2> /dev/null &&
        cmp "$dir/census.csv" "$scratch/sweep.csv" && cmp "$dir/census.png" "$scratch/sweep.png"
}
check "a sweep's tasks and their merge write what the local sweep writes" sweep_jobs_merge

# Each missing Slurm command is named on a line of its own, and nothing is
# written: not in a new folder, nor in one that holds an earlier submission.
files_of() { (cd "$1" && find . -type f -exec md5sum {} + | sort); }
refused_without() {
    local bin out status before
    bin=$(path_without "$1")
    before=$(files_of "$scratch/earlier")
    : > "$scratch/slurm.log"
    for out in "$scratch/new" "$scratch/earlier"; do
        status=0
        PATH=$bin "$script" --seeds "$seeds" --tasks 3 --out "$out" --census "$census" \
            -- --generations 20 2> "$scratch/without.err" || status=$?
        [ $status -eq 1 ] && [ "$(cat "$scratch/without.err")" = \
            "slurm-census.sh: no Slurm command '$1' on PATH: run this where Slurm's sbatch, squeue and scontrol are" ] ||
            return 1
    done
    [ ! -e "$scratch/new" ] && [ "$(files_of "$scratch/earlier")" = "$before" ] && [ ! -s "$scratch/slurm.log" ]
}
PATH=$slurm:$PATH "$script" --seeds "$seeds" --tasks 3 --out "$scratch/earlier" --census "$census" \
    -- --generations 20 > /dev/null 2>&1
for command in sbatch squeue scontrol; do
    check "without $command, it says so and changes nothing" refused_without "$command"
done

# A backslash turns off sbatch's patterns in a log's name, %a among them.
backslash_refused() {
    local status=0
    PATH=$slurm:$PATH "$script" --seeds "$seeds" --tasks 3 --out "$scratch/back\\slash" \
        2> "$scratch/backslash.err" || status=$?
    [ $status -eq 2 ] && grep -q "^slurm-census.sh: --out: '$scratch/back\\\\slash' holds a backslash" \
        "$scratch/backslash.err" && [ ! -e "$scratch/back\\slash" ]
}
check "a folder whose name holds a backslash is refused" backslash_refused

if [ $failed -gt 0 ]; then
    for file in "$scratch"/*.err; do
        echo "--- $file" >&2
        cat "$file" >&2
    done
fi
echo "slurm jobs: $passed passed, $failed failed"
[ $failed -eq 0 ]
