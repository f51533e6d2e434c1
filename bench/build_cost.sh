#!/usr/bin/env bash
# Measures what CI pays: a fresh clone of the committed tree, built and tested as `.ci/run`
# does (build type "CI"), without a compiler cache. Prints the CPU minutes (user + system) and
# wall time of each phase, the build folder's size, and the thousands of lines of source.
# Usage: bench/build_cost.sh [jobs]   (default: the machine's cores)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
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

phase setup scripts/setup
phase configure cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=CI
phase compile-and-link cmake --build "$build" -j"$jobs"
phase tests bash -c "cd '$build' && dbus-run-session -- ctest -j'$jobs'"
echo "build folder: $(du -sh "$build" | cut -f1)"
lines=$(git ls-files '*.cpp' '*.h' | xargs cat | wc -l)
echo "source: $lines lines of C++ ($(( lines / 1000 )) thousand)"
