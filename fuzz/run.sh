#!/usr/bin/env bash
# Runs every fuzz target for a given time each, with its seed corpus.
#   fuzz/run.sh BUILD_DIR [SECONDS_PER_TARGET]
# Fails on the first crash, leak, timeout or sanitizer report.
set -euo pipefail
build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$build"/bin/*_fuzz; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$work/$name"
  mkdir -p "$corpus"
  seeds="$here/corpus/${name%_fuzz}"
  [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  echo "== $name for ${seconds}s"
  if ! (cd "$work" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$work/$name-" -print_final_stats=1 "$corpus" 2>"$work/$name.log"); then
    tail -n 60 "$work/$name.log"
    mkdir -p "$build/fuzz-artifacts"
    cp "$work/$name"-* "$build/fuzz-artifacts/" 2>/dev/null || true
    echo "FAIL: $name (artifacts in $build/fuzz-artifacts)"
    status=1
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work/$name.log" | tr '\n' ' '
    echo
  fi
done
exit $status
