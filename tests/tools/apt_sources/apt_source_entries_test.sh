#!/usr/bin/env bash
# apt_source_entries_test.sh SCRIPT: the deb-src entries tools/apt-source-entries.sh
# makes from a machine with only one-line lists, with only deb822 files, and
# with no entry of its release, read back from what it writes.
set -uo pipefail
script=${1:?usage: apt_source_entries_test.sh SCRIPT}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TALLY_CODENAME=bookworm
failures=0
expect_same() {  # what, expected, actual
  if [[ $2 != "$3" ]]; then
    printf 'FAIL %s\n--- expected\n%s\n--- found\n%s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# One-line lists only, as on a machine set up before deb822: options in
# brackets, a comment, another archive's suite, and a file under sources.list.d.
oneline=$scratch/oneline
mkdir -p "$oneline/sources.list.d"
cat >"$oneline/sources.list" <<'LIST'
deb http://deb.example.org/debian bookworm main contrib
# deb http://deb.example.org/debian bookworm-backports main
deb [ signed-by=/usr/share/keyrings/k.gpg arch=amd64 ] http://deb.example.org/debian-security bookworm-security main
deb-src http://deb.example.org/debian bookworm main
deb https://packages.example.com/node nodistro main
LIST
echo "deb http://deb.example.org/debian bookworm-updates main" >"$oneline/sources.list.d/updates.list"
"$script" "$oneline" "$scratch/out1" || { echo "FAIL one-line: exit $?"; failures=$((failures + 1)); }
expect_same "one-line entries" "deb-src http://deb.example.org/debian bookworm main contrib
deb-src [ signed-by=/usr/share/keyrings/k.gpg arch=amd64 ] http://deb.example.org/debian-security bookworm-security main
deb-src http://deb.example.org/debian bookworm-updates main" "$(<"$scratch/out1/sources.list")"
expect_same "one-line: no deb822 files" "" "$(ls "$scratch/out1/sources.list.d")"

# deb822 files only, beside another archive's file that serves no sources.
deb822=$scratch/deb822
mkdir -p "$deb822/sources.list.d"
cat >"$deb822/sources.list.d/debian.sources" <<'LIST'
Types: deb
URIs: http://deb.example.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/k.gpg
LIST
printf 'Types: deb\nURIs: https://packages.example.com/node\nSuites: nodistro\nComponents: main\n' \
  >"$deb822/sources.list.d/node.sources"
"$script" "$deb822" "$scratch/out2" || { echo "FAIL deb822: exit $?"; failures=$((failures + 1)); }
expect_same "deb822 entries" "Types: deb-src
URIs: http://deb.example.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/k.gpg" "$(cat "$scratch/out2/sources.list.d/"*)"
expect_same "deb822: the other archive left out" "debian.sources" "$(ls "$scratch/out2/sources.list.d")"
expect_same "deb822: no one-line entries" "" "$(<"$scratch/out2/sources.list")"

# Nothing of the machine's release: a refusal in one line.
mkdir -p "$scratch/none/sources.list.d"
echo "deb http://deb.example.org/debian trixie main" >"$scratch/none/sources.list"
message=$("$script" "$scratch/none" "$scratch/out3" 2>&1)
status=$?
expect_same "no entry: exit status" 1 "$status"
expect_same "no entry: message" "apt-source-entries: no entry of $scratch/none names the Debian release 'bookworm'" "$message"

[[ $failures -eq 0 ]] && echo "both apt source formats become deb-src entries"
exit $((failures != 0))
