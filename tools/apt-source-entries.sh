#!/usr/bin/env bash
# tools/apt-source-entries.sh APT_ETC OUT
#
# The machine's own Debian archives as source (deb-src) entries, in both of
# apt's formats: each one-line "deb" entry of APT_ETC/sources.list and
# APT_ETC/sources.list.d/*.list becomes a "deb-src" line of OUT/sources.list,
# and each deb822 APT_ETC/sources.list.d/*.sources file becomes a file of
# OUT/sources.list.d with "Types: deb-src". Only entries for the machine's
# own release (its codename, and codename-updates, -security and so on) are
# taken: other archives need not serve sources. Fails when there is none.
set -euo pipefail
apt_etc=${1:?usage: apt-source-entries.sh APT_ETC OUT}
out=${2:?usage: apt-source-entries.sh APT_ETC OUT}
codename=${TALLY_CODENAME:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
mkdir -p "$out/sources.list.d"
: >"$out/sources.list"

# deb [options] URI SUITE COMPONENTS...: options in brackets may hold spaces.
for list in "$apt_etc/sources.list" "$apt_etc"/sources.list.d/*.list; do
  [[ -f $list ]] || continue
  awk -v codename="$codename" '
    $1 == "deb" {
      n = 2
      if ($n ~ /^\[/) { while (n < NF && $n !~ /\]$/) n++; n++ }
      suite = $(n + 1)
      if (suite == codename || index(suite, codename "-") == 1) { $1 = "deb-src"; print }
    }' "$list" >>"$out/sources.list"
done

for sources in "$apt_etc"/sources.list.d/*.sources; do
  [[ -f $sources ]] || continue
  grep -Eq "^Suites:(.*[[:space:]])?$codename(-[a-z]+)?([[:space:]]|$)" "$sources" || continue
  sed 's/^Types:.*$/Types: deb-src/' "$sources" >"$out/sources.list.d/$(basename "$sources")"
done

if [[ ! -s $out/sources.list ]] && ! compgen -G "$out/sources.list.d/*.sources" >/dev/null; then
  echo "apt-source-entries: no entry of $apt_etc names the Debian release '$codename'" >&2
  exit 1
fi
