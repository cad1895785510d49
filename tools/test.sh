#!/usr/bin/env bash
# Installs what is missing, builds the optimised, the sanitizer and the
# Windows builds and runs every test in each; then the concurrency and
# registry tests under ThreadSanitizer and each fuzz target for a bounded
# time. Every step says how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-packages.sh
jobs=$(nproc)
fuzz_seconds=${TALLY_FUZZ_SECONDS:-60}

# cpu_now: the CPU seconds of every command this shell has waited for so far
# (user and system), from the shell's own accounting (times runs here, not in
# a subshell, whose account would be empty).
account=$(mktemp)
scratch=""
trap 'rm -rf "$account" ${scratch:+"$scratch"}' EXIT
cpu_seconds() {
  times >"$account"
  cpu_now=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] } }
                 END { printf "%.0f", total }' "$account")
}

# Each step's wall time, and the CPU time its commands took: on a machine
# that others share, the second tells the work from the waiting.
step() {
  local name=$1
  shift
  local start=$SECONDS cpu_start
  cpu_seconds
  cpu_start=$cpu_now
  "$@"
  cpu_seconds
  echo "== $name: $((SECONDS - start)) s (CPU $((cpu_now - cpu_start)) s)"
}

# windows cross-builds the module with mingw-w64 and runs its tests under
# Wine, in one X server, where the dialog tests show the dialog's Win32
# windows (every other test runs without the display, in a Wine prefix of its
# own). The dialog tests' Wine server and desktop start afresh in that X
# server, not left from another display. Once in ten two-core runs Wine did
# not start a test program at all (it failed in 0.02 s before printing a
# line), so a Windows test that fails runs once more; one that fails twice
# fails the run. A test under Wine waits more than it computes (for Wine to
# start the program), so twice as many run at once as there are cores (on
# two cores 27 s, not 53 s).
for preset in default debug windows; do
  step "$preset configure" cmake --preset "$preset"
  step "$preset build" cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = windows ]; then
    step "$preset tests" xvfb-run -a sh -c 'export WINEPREFIX="$1"; /usr/lib/wine/wineserver -k 2>/dev/null;
      /usr/lib/wine/wineserver -w; ctest --preset windows -j "$2" --repeat until-pass:2' _ "$PWD/build/windows/wineprefix-display" "$((2 * jobs))"
  else
    step "$preset tests" ctest --preset "$preset" -j "$jobs"
  fi
done

# CTest holds the dialog tests to Qt's offscreen platform (those that press
# keys have an X server and a window manager of their own, under CTest
# too); once more they run in an X server, where the window is mapped and
# painted as on a desk.
step "dialog tests on X11" xvfb-run -a env QT_QPA_PLATFORM=xcb bash -c \
  'for test in "$@"; do build/default/tests/dialog/$test --gtest_brief=1 || exit 1; done' _ \
  leader_setup_dialog_test dialog_without_script_test module_dialog_test

# Only what runs on many threads is worth the ThreadSanitizer build.
tsan_targets=(suite_registry_test making_gate_test concurrency_stress_test tessaly_frame_cache_test kelcore_recursive_mutex_test
              kelcore_time_measurement_test pixhold_test penwork_test render_test)
tsan_tests='^(SuiteRegistryTest|ConcurrencyStress|FrameCache|FrameCacheSuiteTest|MakingGateTest|RecursiveMutex|TimeMeasurement|PenworkThreads)\.|ManyThreads|SeveralThreads'
step "tsan configure" cmake --preset tsan
step "tsan build" cmake --build --preset tsan -j "$jobs" --target "${tsan_targets[@]}"
step "tsan tests" ctest --preset tsan -j "$jobs" -R "$tsan_tests"

# The fuzzers start from the seeds kept in the repository and grow a scratch
# corpus, never the repository's; an input that breaks a target is kept in
# build/fuzz/ as crash-<hash>, to become a case of the normal suite.
step "fuzz configure" cmake --preset fuzz
step "fuzz build" cmake --build --preset fuzz -j "$jobs"
scratch=$(mktemp -d)
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
fuzz_targets=(import_entry lum_script settings_file)
# A fuzzer runs on one thread. All run at once, each for as long as gives it
# fuzz_seconds of a core when the targets outnumber the cores (two cores:
# the three together for 90 s, rather than 60 s each in turn); their output
# follows in turn once they end.
fuzz_time=$(((fuzz_seconds * ${#fuzz_targets[@]} + jobs - 1) / jobs))
((fuzz_time >= fuzz_seconds)) || fuzz_time=$fuzz_seconds
fuzz() {
  local target=$1
  mkdir -p "$scratch/$target"
  build/fuzz/tests/fuzz/${target}_fuzzer -max_total_time="$fuzz_time" -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix=build/fuzz/ "$scratch/$target" "tests/fuzz/corpus/$target" \
    >"$scratch/$target.log" 2>&1
}
fuzz_all() {
  local pids=() target failed=0
  for target in "$@"; do
    fuzz "$target" &
    pids+=($!)
  done
  for target in "$@"; do
    wait "${pids[0]}" || { failed=1; echo "fuzz $target failed"; }
    pids=("${pids[@]:1}")
    cat "$scratch/$target.log"
  done
  return $failed
}
step "fuzz ${fuzz_targets[*]}" fuzz_all "${fuzz_targets[@]}"
