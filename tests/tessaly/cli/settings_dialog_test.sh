#!/usr/bin/env bash
# tessaly settings as a person answers it, in a real window on an X display
# with a window manager (tests/dialog/with_x11.sh), by the keyboard: xdotool's
# key presses through XTest. What it exits with, says and leaves in the file.
# usage: settings_dialog_test.sh TESSALY MODULE CASE
. "$(dirname "${BASH_SOURCE[0]}")/prelude.sh"
title="Quorrel Counting Leader Setup"
before='{ "cueBlipOnOut": false }'

# Runs tessaly settings on $work/s.json, presses the keys once the dialog has
# the keyboard, and sets status and said.
answer() {
  printf '%s\n' "$before" >"$work/s.json"
  "$tessaly" settings --module "$module" --settings "$work/s.json" >"$work/out" 2>"$work/err" &
  local pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$title" | head -n 1) || { kill -KILL "$pid"; fail "no dialog: $(cat "$work/err")"; }
  for _ in $(seq 100); do [[ $(xdotool getactivewindow 2>/dev/null) == "$window" ]] && break; sleep 0.05; done
  # Every wait is bounded, and a dialog left open is killed outright, so that
  # a row that fails ends the test with its reason rather than holding it.
  timeout 20 xdotool key --delay 30 "$@" || { kill -KILL "$pid"; fail "$* could not be typed"; }
  status=0
  timeout 20 tail --pid="$pid" -f /dev/null || { kill -KILL "$pid"; fail "$* left the dialog open"; }
  wait "$pid" || status=$?
  said=$(cat "$work/out" "$work/err")
}

case $case in
keys)
  # keys                 exit  the file
  while IFS='|' read -r keys exit saved; do
    read -ra keys <<<"$keys"
    answer "${keys[@]}"
    [[ $status -eq $exit ]] || fail "${keys[*]}: exit $status, not $exit: $said"
    if [[ $saved == kept ]]; then
      [[ $(cat "$work/s.json") == "$before" ]] || fail "${keys[*]} changed the file: $(cat "$work/s.json")"
      expect_line "$said" "cancelled: $work/s.json is left as it was"
    else
      jq -e ".cueBlipOnOut == $saved" "$work/s.json" >/dev/null || fail "${keys[*]} saved $(cat "$work/s.json")"
      expect_line "$said" "saved the settings to $work/s.json"
    fi
  done <<EOF_KEYS
Return                                         |0|false
Escape                                         |1|kept
shift+Tab Return                               |1|kept
Tab Tab Tab Tab Tab space Return               |0|true
Tab Tab Tab Tab Tab space Escape               |1|kept
EOF_KEYS
  ;;
missing-folder)
  # Refused before any window opens, naming the file the person gave.
  status=0
  timeout 20 "$tessaly" settings --module "$module" --settings "$work/missing/dir/x.json" >"$work/out" 2>"$work/err" || status=$?
  [[ $status -eq 1 ]] || fail "exit $status for a file in a missing folder: $(cat "$work/err")"
  [[ $(cat "$work/err") == "tessaly: cannot save the settings to $work/missing/dir/x.json: there is no folder $work/missing/dir" ]] ||
    fail "said: $(cat "$work/err")"
  [[ ! -e "$work/missing" ]] || fail "made $(find "$work/missing")"
  ;;
esac
