#!/usr/bin/env bash
# Measures what CI pays: a fresh clone of the committed tree, built and tested as `.ci/run`
# does (build type "CI"), without a compiler cache. Prints the CPU minutes (user + system) and
# wall time of each phase, the build folder's size, and the thousands of lines of source. For a
# machine of fewer cores run it under taskset: the tests take their number of jobs from the
# cores the process may use, as scripts/test does.
# Usage: bench/build_cost.sh [jobs]   (default: the machine's cores; two cores:
#        taskset -c 0,1 bench/build_cost.sh 2)
#
# With --run: what a new user waits for instead, a fresh clone's `scripts/run` (packages
# present, no compiler cache) from the command to the login dialog shown, offscreen: the set-up,
# the configuration and the build of the run target zyl_run, the sample server's start and the
# program's start. The program is ended once its login dialog is painted.
# Usage: bench/build_cost.sh --run [jobs]   (two cores: taskset -c 0,1 bench/build_cost.sh --run 2)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
run_mode=0
if [ "${1:-}" = "--run" ]; then
  run_mode=1
  shift
fi
jobs="${1:-$(nproc)}"
work="$(mktemp -d /tmp/zyl-build-cost.XXXXXX)"
trap 'rm -rf "$work"' EXIT
git clone -q "$here" "$work/src"
cd "$work/src"
export CCACHE_DISABLE=1 CI=true QT_QPA_PLATFORM=offscreen
build="$work/src/build"

phase() {  # phase <name> <command...>: runs it and prints wall and CPU time
  local name="$1"; shift
  local t0 u0 s0
  t0=$(date +%s.%N)
  read -r u0 s0 < <(awk '{print $14+$16, $15+$17}' /proc/$$/stat)
  "$@" > "$work/$name.log" 2>&1 || { echo "$name failed; see $work/$name.log"; tail -30 "$work/$name.log"; trap - EXIT; exit 1; }
  local t1 u1 s1 hz
  t1=$(date +%s.%N)
  read -r u1 s1 < <(awk '{print $14+$16, $15+$17}' /proc/$$/stat)
  hz=$(getconf CLK_TCK)
  awk -v n="$name" -v w="$(echo "$t1 - $t0" | bc)" -v u="$(( u1 - u0 ))" -v s="$(( s1 - s0 ))" -v hz="$hz" \
    'BEGIN { printf "%-18s wall %7.1f s   cpu %6.1f min (user %6.1f, system %5.1f)\n", n, w, (u+s)/hz/60, u/hz/60, s/hz/60 }'
}

# scripts/run in the clone, until the program's login dialog is painted (its line in the output:
# the debug level of zyl.startup is switched on, and the programs' log lines come to the output,
# not to the run's zyl.log, where this loop would never see the line); then the program and the
# script are ended.
run_to_login() {
  local log="$work/scripts-run.log" t0 pid
  t0=$(date +%s.%N)
  QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="zyl.startup.debug=true" ZYL_BUILD_JOBS="$jobs" \
    setsid scripts/run --home "$work/home" --log-to-terminal >"$log" 2>&1 &
  pid=$!
  while kill -0 "$pid" 2>/dev/null; do
    if grep -q "zyl.startup: shown .*frmLogin" "$log"; then break; fi
    if [ -z "${built:-}" ] && grep -q "^Server: " "$log"; then
      built=$(echo "$(date +%s.%N) - $t0" | bc)
    fi
    sleep 0.2
  done
  local found=0
  grep -q "zyl.startup: shown .*frmLogin" "$log" && found=1
  kill -- -"$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$found" = 1 ] || { echo "no login dialog; the output:"; tail -40 "$log"; return 1; }
  echo "set-up, configuration and build done (the server starting) after ${built:-?} s" > "$work/run-split.txt"
}

if [ "$run_mode" = 1 ]; then
  unset CI
  phase scripts-run-to-login run_to_login
  cat "$work/run-split.txt"
  echo "build steps: $(grep -c '^\[[0-9]*/' "$work/scripts-run.log" || true) (build type ${ZYL_BUILD_TYPE:-CI for a new folder}, $jobs jobs)"
  echo "build folder: $(du -sh "$build" | cut -f1)"
  exit 0
fi

phase setup scripts/setup
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI
phase compile-and-link cmake --build "$build" -j"$jobs"
# The tests as `.ci/run` runs them (scripts/test under CI: its number of test jobs, from the
# cores this process may use; the build is done already).
phase tests env ZYL_BUILD_JOBS="$jobs" ZYL_BUILD_DIR="$build" scripts/test
echo "build folder: $(du -sh "$build" | cut -f1)"
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
echo "source: $lines lines of C++ ($(( lines / 1000 )) thousand)"
