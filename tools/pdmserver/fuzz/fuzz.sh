#!/usr/bin/env bash
# Builds the request handler's fuzz target with clang into build-fuzz/ (or $ZYL_FUZZ_BUILD_DIR)
# and runs it for N seconds (default 600) on a copy of the seed corpus.
#   tools/pdmserver/fuzz/fuzz.sh [SECONDS] [extra libFuzzer options...]
set -euo pipefail
here="$(cd "$(dirname "$0")/../../.." && pwd)"
build="${ZYL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-600}"
shift || true
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZYL_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target fuzz_pdmserver_request -j"${ZYL_FUZZ_JOBS:-2}"
target="$build/tools/pdmserver/fuzz/fuzz_pdmserver_request"
corpus="$build/tools/pdmserver/fuzz/corpus"
mkdir -p "$corpus" "$build/tools/pdmserver/fuzz/findings"
cp -n "$here"/tools/pdmserver/fuzz/corpus/* "$corpus"/
exec "$target" "$corpus" -dict="$here/tools/pdmserver/fuzz/request.dict" -max_total_time="$seconds" \
  -max_len=65536 -timeout=10 -rss_limit_mb=4096 -artifact_prefix="$build/tools/pdmserver/fuzz/findings/" "$@"
