#!/usr/bin/env bash
# cores-test.sh CHECKOUT: CMAKE_BUILD_PARALLEL_LEVEL caps the tests of ./check and the runs of scripts/tidy, and a value
# that is no count of jobs fails before anything runs. The two scripts run on copies beside stand-ins that record what
# they are asked.
set -uo pipefail
checkout=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/scripts" "$scratch/bin"
cp "$checkout/check" "$scratch/tree/"
cp "$checkout/scripts/tidy" "$checkout/scripts/cores.sh" "$scratch/tree/scripts/"
cat >"$scratch/tree/scripts/packages.sh" <<'FAKE'
BUILD_PACKAGES=()
install_missing() { :; }
FAKE
printf '#!/bin/sh\nexit 0\n' >"$scratch/tree/scripts/format"
for tool in cmake ctest run-clang-tidy; do
    printf '#!/bin/sh\necho "%s $*" >>"$CALLS"\n' "$tool" >"$scratch/bin/$tool"
done
chmod +x "$scratch/tree/scripts/format" "$scratch/bin"/*
export PATH=$scratch/bin:$PATH CALLS=$scratch/calls

failed=0
expect() {
    [[ $2 == "$3" ]] || {
        printf '%s:\n--- expected\n%s\n--- got\n%s\n' "$1" "$3" "$2"
        failed=1
    }
}
# Runs a script with the variable as given (unset for "-") and prints its status and the stand-ins' lines that match.
ran() {
    local level=$1 script=$2 pattern=$3 status
    : >"$CALLS"
    if [[ $level == - ]]; then
        (unset CMAKE_BUILD_PARALLEL_LEVEL && "$scratch/tree/$script") >/dev/null 2>"$scratch/err"
    else
        CMAKE_BUILD_PARALLEL_LEVEL=$level "$scratch/tree/$script" >/dev/null 2>"$scratch/err"
    fi
    status=$?
    echo "$status $(grep -o -- "$pattern" "$CALLS")"
}

cores=$(nproc)
expect "./check capped" "$(ran 3 check '--parallel [0-9]*')" "0 --parallel 3"
expect "./check uncapped" "$(ran - check '--parallel [0-9]*')" "0 --parallel $cores"
expect "./check with an empty cap" "$(ran '' check '--parallel [0-9]*')" "0 --parallel $cores"
expect "scripts/tidy capped" "$(ran 2 scripts/tidy '-j [0-9]*')" "0 -j 2"
expect "scripts/tidy uncapped" "$(ran - scripts/tidy '-j [0-9]*')" "0 -j $cores"
for wrong in 0 -2 two '2 ' 1.5; do
    expect "./check with the cap \"$wrong\"" "$(ran "$wrong" check '^c[a-z]*')" "1 "
    expect "the message for \"$wrong\"" "$(cat "$scratch/err")" \
        "CMAKE_BUILD_PARALLEL_LEVEL must be a whole number above 0, not \"$wrong\""
done
expect "scripts/tidy with a wrong cap" "$(ran x scripts/tidy '^[a-z-]*')" "1 "
exit "$failed"
