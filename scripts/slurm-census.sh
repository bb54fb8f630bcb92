#!/usr/bin/env bash
# Runs one census as a Slurm job array: each of N tasks runs gapeaks-census
# over its share of the seeds with --tally, and a merge job, which starts only
# once every task has succeeded, adds their tallies up into DIR/census.csv,
# DIR/census.png and DIR/census.tally, byte for byte what one census of all
# the seeds writes.
#
#   scripts/slurm-census.sh --seeds A:B --tasks N --out DIR [--census PATH]
#                           [--wait] [--sbatch OPTION]... [-- CENSUS OPTION...]
#
# Run again with the same seeds, tasks and census options, it submits only
# the tasks whose tally is missing or damaged, then the merge. The cluster
# needs the census program on every node (gapeaks-census on PATH there, or
# PATH as --census names it) and DIR on a file system that every node shares;
# DIR's name may hold anything but a backslash, which sbatch would read in
# the logs' names.
# Nothing else is assumed: no module system and no partition; --sbatch passes
# an option to every sbatch call (--sbatch --partition=long).
#
# Standard output: "tasks JOBID" for the job array when one is submitted,
# then "merge JOBID". Exit status: 0 once submitted, or with --wait once the
# merge has succeeded; 1 when a task or the merge failed, a submission was
# refused, or Slurm's sbatch, squeue or scontrol is missing (then nothing is
# written); 2 on bad arguments.
set -euo pipefail

program=slurm-census.sh

say() { echo "$program: $*" >&2; }
usage() {
    echo "usage: $program --seeds A:B --tasks N --out DIR [--census PATH] [--wait]" >&2
    echo "       [--sbatch OPTION]... [-- CENSUS OPTION...]" >&2
}
# Each argument shell-quoted, after a blank: nothing for none.
quoted() {
    local argument
    for argument; do
        printf ' %q' "$argument"
    done
}
bad() {
    say "$*"
    usage
    exit 2
}

seeds='' tasks='' dir='' census=gapeaks-census wait=no
sbatch_options=() census_options=()
while [ $# -gt 0 ]; do
    case $1 in
    --seeds | --tasks | --out | --census | --sbatch)
        [ $# -ge 2 ] || bad "$1: missing value"
        case $1 in
        --seeds) seeds=$2 ;;
        --tasks) tasks=$2 ;;
        --out) dir=$2 ;;
        --census) census=$2 ;;
        --sbatch) sbatch_options+=("$2") ;;
        esac
        shift 2
        ;;
    --wait) wait=yes; shift ;;
    --help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    --) shift; census_options=("$@"); break ;;
    *) bad "unknown argument '$1'" ;;
    esac
done

decimal='^[0-9]{1,10}$'
[[ $seeds =~ ^([0-9]{1,10}):([0-9]{1,10})$ ]] || bad "--seeds: '$seeds' is not of the form A:B"
first=$((10#${BASH_REMATCH[1]})) last=$((10#${BASH_REMATCH[2]}))
((last <= 4294967295 && first <= last)) || bad "--seeds: need 0 <= A <= B <= 4294967295"
[[ $tasks =~ $decimal ]] && ((10#$tasks >= 1)) || bad "--tasks: '$tasks' is not a number from 1 up"
tasks=$((10#$tasks))
count=$((last - first + 1))
((tasks <= count)) || bad "--tasks: $tasks tasks for $count seeds"
[ -n "$dir" ] || bad "--out: missing"
# The task logs' names need sbatch's %a, and a backslash anywhere in a log's
# name turns all of sbatch's % patterns off: such a folder cannot hold them.
case $dir in
/*) absolute=$dir ;;
*) absolute=$PWD/$dir ;;
esac
case $absolute in
*\\*) bad "--out: '$absolute' holds a backslash, which sbatch reads in a log's name; give a folder without one" ;;
esac
for option in "${census_options[@]}"; do
    case ${option%%=*} in
    --seeds | --tally | --merge | --runs | --plot | --help | --version)
        bad "census option ${option%%=*}: this script sets the seeds and the files itself" ;;
    esac
done

# Before anything is written: a folder half set up for a census that was
# never queued would hold settings that later runs must then repeat.
case $census in
*/*) census=$(cd "$(dirname "$census")" && pwd)/$(basename "$census") ;;
esac
command -v "$census" > /dev/null || { say "no census program '$census'"; exit 2; }
for command in sbatch squeue scontrol; do
    if ! command -v "$command" > /dev/null; then
        say "no Slurm command '$command' on PATH: run this where Slurm's sbatch, squeue and scontrol are"
        exit 1
    fi
done

mkdir -p "$dir/logs" "$dir/jobs"
dir=$(cd "$dir" && pwd)

# One census per folder: the settings of the first submission hold for
# every later one, which fills in what is missing.
settings=$(printf 'seeds %s:%s\ntasks %s\ncensus options%s' "$first" "$last" "$tasks" \
    "$(quoted "${census_options[@]}")")
if [ -e "$dir/settings" ]; then
    if [ "$(cat "$dir/settings")" != "$settings" ]; then
        say "$dir holds a census of other settings:"
        sed 's/^/  /' "$dir/settings" >&2
        say "give the same ones, or another --out"
        exit 2
    fi
else
    # The options are tried on the first seed here, before anything is queued.
    if ! "$census" --seeds "$first:$first" "${census_options[@]}" > /dev/null 2> "$dir/logs/check.out"; then
        say "the census refuses its options:"
        cat "$dir/logs/check.out" >&2
        exit 2
    fi
    echo "$settings" > "$dir/settings"
fi

# Jobs from an earlier submission that are still queued or running would
# write the same files.
if [ -e "$dir/jobs/ids" ]; then
    while read -r _ id; do
        if [ -n "$(squeue -h -j "$id" -o %i 2> /dev/null)" ]; then
            say "job $id of an earlier submission is still queued or running: wait for it, or scancel it"
            exit 1
        fi
    done < "$dir/jobs/ids"
fi

# Task i runs the seeds on line i + 1 of jobs/shares: consecutive ranges, the
# first count % tasks of them one seed longer.
base=$((count / tasks)) extra=$((count % tasks))
shares=() lo=$first
for ((i = 0; i < tasks; i++)); do
    hi=$((lo + base - 1 + (i < extra ? 1 : 0)))
    shares+=("$lo $hi")
    lo=$((hi + 1))
done
printf '%s\n' "${shares[@]}" > "$dir/jobs/shares"

# A tally counts when the census reads it whole and it holds its task's seeds.
tally_holds() {
    local tally=$dir/task-$1.tally lo=${shares[$1]% *} hi=${shares[$1]#* }
    # Tallies of the format before named the first seed they ran instead.
    [ -f "$tally" ] &&
        case "$(sed -n '2,3p' "$tally")" in
            "$(printf 'seeds %s:%s\nruns %s' "$lo" "$hi" $((hi - lo + 1)))") ;;
            "$(printf 'first_seed %s\nruns %s' "$lo" $((hi - lo + 1)))") ;;
            *) false ;;
        esac &&
        "$census" --merge "$tally" > /dev/null 2>&1
}
missing=()
for ((i = 0; i < tasks; i++)); do
    tally_holds "$i" || missing+=("$i")
done

cat > "$dir/jobs/task.sh" << EOF
#!/usr/bin/env bash
# A task of the census in$(quoted "$dir"), made by $program: the seeds on
# line SLURM_ARRAY_TASK_ID + 1 of jobs/shares, into task-ID.tally.
set -euo pipefail
i=\${SLURM_ARRAY_TASK_ID:?not a task of a Slurm job array}
read -r lo hi < <(sed -n "\$((i + 1))p"$(quoted "$dir/jobs/shares"))
exec$(quoted "$census") --seeds "\$lo:\$hi" --tally$(quoted "$dir")/task-\$i.tally \\
   $(quoted "${census_options[@]}") > /dev/null
EOF
cat > "$dir/jobs/merge.sh" << EOF
#!/usr/bin/env bash
# The merge of the census in$(quoted "$dir"), made by $program: every task's
# tally added up into census.csv, census.png and census.tally.
set -euo pipefail
cd$(quoted "$dir")
tallies=()
for ((i = 0; i < $tasks; i++)); do
    tallies+=("task-\$i.tally")
done
trap 'rm -f census.csv.part' EXIT
$(quoted "$census") --merge "\${tallies[@]}" --plot census.png --tally census.tally > census.csv.part
mv -f census.csv.part census.csv
EOF

submit() { sbatch --parsable "${sbatch_options[@]}" "$@" | cut -d';' -f1; }
# The folder's name as sbatch's --output reads it: its % as %%, not as the
# start of a pattern.
logs=${dir//[%]/"%%"}/logs
: > "$dir/jobs/ids"
dependency=()
if [ ${#missing[@]} -gt 0 ]; then
    list=$(IFS=,; echo "${missing[*]}")
    array=$(submit --job-name=gapeaks-census --array="$list" --output="$logs/task-%a.out" \
        "$dir/jobs/task.sh")
    echo "tasks $array" | tee -a "$dir/jobs/ids"
    say "${#missing[@]} of $tasks tasks submitted as job $array: $list"
    dependency=(--dependency="afterok:$array" --kill-on-invalid-dep=yes)
else
    say "every task's tally is there already"
fi
merge=$(submit --job-name=gapeaks-census-merge "${dependency[@]}" --output="$logs/merge.out" \
    "$dir/jobs/merge.sh")
echo "merge $merge" | tee -a "$dir/jobs/ids"
say "the merge, job $merge, writes $dir/census.csv once every task has succeeded"

[ $wait = yes ] || exit 0

# Until the merge has ended: it runs, fails, or is cancelled because a task
# failed, which leaves it unstarted.
while :; do
    state=$(scontrol show job -o "$merge" | grep -o 'JobState=[A-Z_]*' || true)
    case $state in
    JobState=PENDING | JobState=RUNNING | JobState=CONFIGURING | JobState=COMPLETING | \
        JobState=SUSPENDED | JobState=REQUEUED | JobState=RESIZING) sleep 1 ;;
    *) break ;;
    esac
done
if [ "$state" = JobState=COMPLETED ]; then
    grep "^gapeaks-census: " "$dir/logs/merge.out" >&2 || true
    say "done: $dir/census.csv"
    exit 0
fi
failed=0
for ((i = 0; i < tasks; i++)); do
    if ! tally_holds "$i"; then
        failed=$((failed + 1))
        say "task $i (seeds ${shares[$i]% *} to ${shares[$i]#* }) failed; its log, $dir/logs/task-$i.out, ends:"
        tail -n 3 "$dir/logs/task-$i.out" 2> /dev/null | sed 's/^/  /' >&2 || true
    fi
done
if [ $failed -gt 0 ]; then
    say "the merge did not start: run this again, and it runs again what failed, then the merge"
else
    say "the merge, job $merge, ended in ${state#JobState=}; its log, $dir/logs/merge.out, ends:"
    tail -n 3 "$dir/logs/merge.out" 2> /dev/null | sed 's/^/  /' >&2 || true
fi
exit 1
