#!/usr/bin/env bash
# Tests the set-up's apt helper (gapeaks_apt_get in scripts/packages.sh)
# against a stand-in apt-get that answers each call from a script of
# outcomes and notes its arguments; nothing is installed.
#
#   scripts/test-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

scratch=$(mktemp -d /tmp/gapeaks-packages.XXXXXX)
trap 'rm -rf "$scratch"' EXIT

# Each call takes the first line of outcomes: an exit status and the line
# apt-get writes on stderr with it; with none left, it succeeds.
mkdir "$scratch/bin"
cat > "$scratch/bin/apt-get" << EOF
#!/usr/bin/env bash
shift 2 # -o DPkg::Lock::Timeout=...
echo "\$*" >> "$scratch/calls"
outcome=\$(head -n 1 "$scratch/outcomes")
sed -i 1d "$scratch/outcomes"
[ -n "\$outcome" ] || exit 0
echo "\${outcome#* }" >&2
exit "\${outcome%% *}"
EOF
printf '#!/bin/sh\nexec "$@"\n' > "$scratch/bin/sudo"
chmod +x "$scratch/bin/apt-get" "$scratch/bin/sudo"

architectures='E: The package cache was built for different architectures: amd64 vs amd64,i386'
passed=0 failed=0
# OUTCOMES (lines), the status and the calls (one a line; any for '*')
# expected of "gapeaks_apt_get install -y x:i386", and a line its stderr
# must hold.
case_of() {
    local name=$1 outcomes=$2 expected_status=$3 expected_calls=$4 expected_error=$5 status=0
    printf '%s' "$outcomes" > "$scratch/outcomes"
    : > "$scratch/calls"
    PATH=$scratch/bin:$PATH gapeaks_apt_get install -y x:i386 2> "$scratch/errors" || status=$?
    if [ "$status" -eq "$expected_status" ] && grep -qxF -- "$expected_error" "$scratch/errors" &&
        [[ $(cat "$scratch/calls") == $expected_calls ]]; then
        passed=$((passed + 1))
        echo "PASS $name"
    else
        failed=$((failed + 1))
        echo "FAIL $name: status $status, calls:"
        sed 's/^/  /' "$scratch/calls"
        sed 's/^/  stderr: /' "$scratch/errors"
    fi
}
refreshing="Reading the package lists again: ${architectures#E: }"
case_of "a cache of other architectures is read again from fresh lists" \
    "100 $architectures"$'\n' 0 $'install -y x:i386\nupdate -qq\ninstall -y x:i386' "$refreshing"
case_of "fresh lists that still do not match are read again" \
    "100 $architectures"$'\n'"100 $architectures"$'\n' 0 \
    $'install -y x:i386\nupdate -qq\nupdate -qq\ninstall -y x:i386' "$refreshing"
case_of "a cache that never matches fails after a few tries, with apt's error" \
    "$(for i in $(seq 100); do echo "100 $architectures"; done)"$'\n' 100 '*' "$architectures"
case_of "any other error fails at once, with apt's error" \
    $'100 E: Unable to locate package x:i386\n' 100 'install -y x:i386' 'E: Unable to locate package x:i386'

echo "packages: $passed passed, $failed failed"
[ $failed -eq 0 ]
