# What every tessaly program test starts with, sourced: strict mode, its
# arguments, a scratch folder removed on exit, and the two ways to fail.
# usage: . prelude.sh TESSALY MODULE CASE
set -euo pipefail
tessaly=$1 module=$2 case=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*"; exit 1; }
expect_line() { grep -qF -- "$2" <<<"$1" || fail "missing \"$2\" in: $1"; }
