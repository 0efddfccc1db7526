#!/usr/bin/env bash
# packages-test.sh PACKAGES.SH: install_missing says in one line what it installs, and shows the package manager's
# lines only when that fails. The package manager is a stand-in that installs nothing.
set -uo pipefail
fakes=$(mktemp -d)
trap 'rm -rf "$fakes"' EXIT
cat >"$fakes/dpkg-query" <<'FAKE'
#!/bin/sh
echo not-installed
FAKE
cat >"$fakes/apt-get" <<'FAKE'
#!/bin/sh
for i in 1 2 3 4 5 6 7 8 9 10; do echo "Unpacking package $i"; done
[ "$1" = install ] && exit "${FAKE_STATUS:-0}"
exit 0
FAKE
cat >"$fakes/sudo" <<'FAKE'
#!/bin/sh
exec "$@"
FAKE
chmod +x "$fakes"/*
export PATH=$fakes:$PATH TMPDIR=$fakes
source "$1"

failed=0
expect() {
    [[ $2 == "$3" ]] || {
        printf '%s:\n--- expected\n%s\n--- got\n%s\n' "$1" "$3" "$2"
        failed=1
    }
}

out=$(install_missing alpha beta 2>&1)
expect "a success" "$out" "Installing alpha beta"

out=$(FAKE_STATUS=100 install_missing alpha 2>&1)
status=$?
expect "the status of a failure" "$status" 100
expect "the lines of a failure" "$(grep -c Unpacking <<<"$out")" 20
expect "the last line of a failure" "$(tail -n 1 <<<"$out")" "Installing alpha failed"
expect "what is left behind" "$(ls "$fakes" | grep -c packages)" 0
exit "$failed"
