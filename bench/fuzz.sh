#!/usr/bin/env bash
# Builds every fuzz target (the client's in fuzz/, the server's in tools/pdmserver/fuzz/) with
# clang into build-fuzz/ (or $ZYL_FUZZ_BUILD_DIR) and runs each for SECONDS (default 60), one
# after the other, each on a copy of its seed corpus that grows as the fuzzer finds new paths.
#   bench/fuzz.sh [SECONDS] [target ...]      targets: fuzz_reply fuzz_clipboard fuzz_pdmserver_request
# ZYL_FUZZ_JOBS sets the build's parallel jobs (2 by default). A failing input is written to
# build-fuzz/<folder>/findings/; run the target with that file as its only argument to repeat it.
# The script's status is the first failing target's, 0 when none failed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${ZYL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then targets=(fuzz_reply fuzz_clipboard fuzz_pdmserver_request); fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYL_FUZZ=ON \
  -DZYL_NO_PCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target "${targets[@]}" -j"${ZYL_FUZZ_JOBS:-2}"

status=0
for target in "${targets[@]}"; do
  case "$target" in
    fuzz_reply) dir=fuzz; seeds="$here/fuzz/corpus/reply"; extra=(-dict="$here/fuzz/reply.dict") ;;
    fuzz_clipboard) dir=fuzz; seeds="$here/fuzz/corpus/clipboard"; extra=(-dict="$here/fuzz/clipboard.dict") ;;
    fuzz_pdmserver_request) dir=tools/pdmserver/fuzz; seeds="$here/tools/pdmserver/fuzz/corpus"
      extra=(-dict="$here/tools/pdmserver/fuzz/request.dict") ;;
    *) echo "fuzz.sh: unknown target $target" >&2; exit 2 ;;
  esac
  corpus="$build/$dir/corpus/$target"
  findings="$build/$dir/findings/$target"
  mkdir -p "$corpus" "$findings"
  cp -n "$seeds"/* "$corpus"/
  echo "== $target: $seconds s"
  rc=0
  "$build/$dir/$target" "$corpus" "${extra[@]}" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
    -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" || rc=$?
  echo "== $target: exit $rc"
  if [ $rc -ne 0 ] && [ $status -eq 0 ]; then status=$rc; fi
done
exit $status
