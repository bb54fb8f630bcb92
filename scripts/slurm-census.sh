#!/usr/bin/env bash
# Runs one census as a Slurm job array: each of N tasks runs gapeaks-census
# over its share of the seeds with --tally, and a merge job, which starts only
# once every task has succeeded, adds their tallies up into DIR/census.csv,
# DIR/census.png and DIR/census.tally, byte for byte what one census of all
# the seeds writes.
#
#   scripts/slurm-census.sh --seeds A:B --tasks N --out DIR [--census PATH]
#                           [--sweep SETTINGS] [--wait] [--sbatch OPTION]...
#                           [-- CENSUS OPTION...]
#
# With --sweep SETTINGS ("population-size=40,50;mutations=1,2", as gapeaks-census
# --sweep takes it), every combination of the settings runs over the seeds in
# N tasks of the same array, and the merge writes DIR/census.csv, the table
# that gapeaks-census --sweep writes, and DIR/census.png for one or two swept
# settings.
#
# Run again with the same seeds, tasks and census options, it submits only
# the tasks whose tally is missing, damaged or partial, then the merge; a task
# that was cancelled or ran out of time keeps the tally of the seeds it ran
# (the census writes it on SIGTERM), and goes on from there. The cluster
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
    echo "       [--sweep SETTINGS] [--sbatch OPTION]... [-- CENSUS OPTION...]" >&2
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

seeds='' tasks='' dir='' census=gapeaks-census wait=no sweep=
sbatch_options=() census_options=()
while [ $# -gt 0 ]; do
    case $1 in
    --seeds | --tasks | --out | --census | --sbatch | --sweep)
        [ $# -ge 2 ] || bad "$1: missing value"
        case $1 in
        --seeds) seeds=$2 ;;
        --tasks) tasks=$2 ;;
        --out) dir=$2 ;;
        --census) census=$2 ;;
        --sbatch) sbatch_options+=("$2") ;;
        --sweep) sweep=$2 ;;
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
    --seeds | --tally | --merge | --runs | --plot | --sweep | --resume | --compare | --help | --version)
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
sweep_options=()
if [ -n "$sweep" ]; then
    settings+=$'\n'"sweep $sweep"
    sweep_options=(--sweep "$sweep")
fi
if [ -e "$dir/settings" ]; then
    if [ "$(cat "$dir/settings")" != "$settings" ]; then
        say "$dir holds a census of other settings:"
        sed 's/^/  /' "$dir/settings" >&2
        say "give the same ones, or another --out"
        exit 2
    fi
else
    # The options are tried on the first seed here, before anything is queued.
    if ! "$census" --seeds "$first:$first" "${sweep_options[@]}" "${census_options[@]}" > /dev/null \
        2> "$dir/logs/check.out"; then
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

# The combinations of a sweep, each as the census options that set it, one a
# line of jobs/combinations, the first setting changing slowest as in the
# table; a census without a sweep is one combination of no options. The
# census has checked SETTINGS: its keys and values are plain words.
combinations=('')
if [ -n "$sweep" ]; then
    IFS=';' read -r -a parts <<< "$sweep"
    for part in "${parts[@]}"; do
        IFS=',' read -r -a values <<< "${part#*=}"
        more=()
        for combination in "${combinations[@]}"; do
            for value in "${values[@]}"; do
                more+=("${combination:+$combination }--${part%%=*} $value")
            done
        done
        combinations=("${more[@]}")
    done
fi
printf '%s\n' "${combinations[@]}" > "$dir/jobs/combinations"

# Task t runs combination t / N over the seeds on line t % N + 1 of
# jobs/shares: consecutive ranges, the first count % N of them one seed
# longer.
base=$((count / tasks)) extra=$((count % tasks))
shares=() lo=$first
for ((i = 0; i < tasks; i++)); do
    hi=$((lo + base - 1 + (i < extra ? 1 : 0)))
    shares+=("$lo $hi")
    lo=$((hi + 1))
done
printf '%s\n' "${shares[@]}" > "$dir/jobs/shares"
all=$((tasks * ${#combinations[@]}))

# A tally counts when the census reads it whole and it holds its task's seeds.
tally_holds() {
    local tally=$dir/task-$1.tally share=${shares[$1 % tasks]}
    local lo=${share% *} hi=${share#* }
    # Tallies of the format before named the first seed they ran instead.
    [ -f "$tally" ] &&
        case "$(sed -n '2,3p' "$tally")" in
            "$(printf 'seeds %s:%s\nruns %s' "$lo" "$hi" $((hi - lo + 1)))") ;;
            "$(printf 'first_seed %s\nruns %s' "$lo" $((hi - lo + 1)))") ;;
            *) false ;;
        esac &&
        "$census" --merge "$tally" > /dev/null 2>&1
}
# A tally that the task's census wrote when it was stopped: its seeds, the
# seeds it ran from the first on, and where it stopped, read whole. The task
# resumes it rather than run its seeds again.
tally_partial() {
    local tally=$dir/task-$1.tally share=${shares[$1 % tasks]}
    local lo=${share% *} hi=${share#* }
    [ -f "$tally" ] &&
        case "$(sed -n '2p;4p' "$tally")" in
            "seeds $lo:$hi"$'\n'"stopped_before "*) ;;
            *) false ;;
        esac &&
        "$census" --merge "$tally" > /dev/null 2>&1
}
missing=() resumed=()
for ((i = 0; i < all; i++)); do
    if ! tally_holds "$i"; then
        missing+=("$i")
        tally_partial "$i" && resumed+=("$i")
    fi
done
# A resumed census takes its seeds, generations and settings from its tally:
# of the census options, only the threads go with it.
resume_options=()
for ((o = 0; o < ${#census_options[@]}; o++)); do
    case ${census_options[o]} in
    --threads) resume_options+=("${census_options[@]:o:2}"); o=$((o + 1)) ;;
    --threads=*) resume_options+=("${census_options[o]}") ;;
    esac
done

# The merge of a sweep takes the settings of the census options, on top of
# which the combinations ran, but not the generations or the threads, which
# are the tallies'; the picture only of one or two swept settings.
merge_options=(--plot census.png --tally census.tally)
if [ -n "$sweep" ]; then
    merge_options=("${sweep_options[@]}")
    IFS=';' read -r -a parts <<< "$sweep"
    [ ${#parts[@]} -gt 2 ] || merge_options+=(--plot census.png)
    for ((o = 0; o < ${#census_options[@]}; o++)); do
        case ${census_options[o]} in
        --generations | --threads) o=$((o + 1)) ;;
        --generations=* | --threads=*) ;;
        *) merge_options+=("${census_options[o]}") ;;
        esac
    done
fi
cat > "$dir/jobs/task.sh" << EOF
#!/usr/bin/env bash
# A task of the census in$(quoted "$dir"), made by $program: the seeds on
# line SLURM_ARRAY_TASK_ID % $tasks + 1 of jobs/shares, with the settings on
# line SLURM_ARRAY_TASK_ID / $tasks + 1 of jobs/combinations, into task-ID.tally.
set -euo pipefail
i=\${SLURM_ARRAY_TASK_ID:?not a task of a Slurm job array}
read -r lo hi < <(sed -n "\$((i % $tasks + 1))p"$(quoted "$dir/jobs/shares"))
read -r -a combination < <(sed -n "\$((i / $tasks + 1))p"$(quoted "$dir/jobs/combinations"))
tally=$(printf %q "$dir")/task-\$i.tally
# The tally of this task's census stopped part way, read whole: the census
# goes on from where it stopped, into the same tally.
if [ -f "\$tally" ] &&
    [[ \$(sed -n '2p;4p' "\$tally") == "seeds \$lo:\$hi"\$'\\n'"stopped_before "* ]] &&
    $(quoted "$census") --merge "\$tally" > /dev/null 2>&1; then
    exec$(quoted "$census") --resume "\$tally" --tally "\$tally"$(quoted "${resume_options[@]}") > /dev/null
fi
exec$(quoted "$census") --seeds "\$lo:\$hi" --tally "\$tally" "\${combination[@]}" \\
   $(quoted "${census_options[@]}") > /dev/null
EOF
cat > "$dir/jobs/merge.sh" << EOF
#!/usr/bin/env bash
# The merge of the census in$(quoted "$dir"), made by $program: every task's
# tally added up into census.csv, census.png and census.tally.
set -euo pipefail
cd$(quoted "$dir")
tallies=()
for ((i = 0; i < $all; i++)); do
    tallies+=("task-\$i.tally")
done
trap 'rm -f census.csv.part' EXIT
$(quoted "$census") --merge "\${tallies[@]}"$(quoted "${merge_options[@]}") > census.csv.part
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
    say "${#missing[@]} of $all tasks submitted as job $array: $list"
    for i in "${resumed[@]}"; do
        say "task $i resumes its partial tally, $(sed -n 's/^stopped_before /stopped before seed /p' "$dir/task-$i.tally")"
    done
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
for ((i = 0; i < all; i++)); do
    if ! tally_holds "$i"; then
        failed=$((failed + 1))
        share=${shares[i % tasks]}
        say "task $i (seeds ${share% *} to ${share#* }${combinations[i / tasks]:+, ${combinations[i / tasks]}}) failed; its log, $dir/logs/task-$i.out, ends:"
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
