#!/usr/bin/env bash
# Times bahnkonv on the 2,682-set bulletin as two-line sets and as OMM in its
# CSV, XML and JSON forms (made from the same sets by python3-sgp4's
# exporter), and on a bulletin four times as long, to show the cost grows
# linearly. Every run writes into a fresh directory.
# Usage: omm_bench.sh [path/to/bahnkonv] [repetitions]
# ZELKORA_PYTHON names a python3 that imports sgp4 (default: the first one
# found among python3 on PATH and the system's own).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bench_setup 5 "$@"
tool=$here/../../tests/tools/omm_twins.py

python=${ZELKORA_PYTHON:-}
if [ -z "$python" ]; then
    for candidate in $(command -v python3 || true) /usr/bin/python3; do
        if "$candidate" -c 'import sgp4.exporter' 2>/dev/null; then python=$candidate; break; fi
    done
fi
[ -n "$python" ] || { echo "no python3 with sgp4 (Debian package python3-sgp4)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/n1" "$work/n4"
cp "$data/large_lf.tle" "$work/n1/bulletin.tle"
# Four times the sets, each name made distinct so that every set gets its own file.
"$here/make_bulletin.sh" $((4 * 2682)) "$data/large_lf.tle" > "$work/n4/bulletin.tle"
for n in n1 n4; do
    "$python" "$tool" twins "$work/$n/bulletin.tle" "$work/$n" > "$work/$n/count"
done

cd "$work"
declare -A result
for n in n1 n4; do
    for form in tle csv xml json; do
        : > "t-$n-$form"
        for ((r = 1; r <= reps; r++)); do
            rm -rf out; mkdir out; sync
            t0=$(now); (cd out && "$bahnkonv" "../$n/sets.$form" > /dev/null 2>&1); t1=$(now)
            echo $((t1 - t0)) >> "t-$n-$form"
        done
        result[$n-$form]=$(median < "t-$n-$form")
    done
    files=$(find out -name '*.SAT' | wc -l)
    echo "$n: $(cat "$n/count") sets, $files data set files from the last form"
done

echo "bahnkonv: $bahnkonv, $reps repetitions, medians of wall time"
printf '%-8s %14s %14s %10s %10s\n' form "2,682 sets" "10,728 sets" "vs. TLE" "4x / 1x"
for form in tle csv xml json; do
    printf '%-8s %11s ms %11s ms %10s %10s\n' "$form" "$(ms "${result[n1-$form]}")" \
        "$(ms "${result[n4-$form]}")" \
        "$(awk -v a="${result[n1-$form]}" -v b="${result[n1-tle]}" 'BEGIN { printf "%.2f", a / b }')" \
        "$(awk -v a="${result[n4-$form]}" -v b="${result[n1-$form]}" 'BEGIN { printf "%.2f", a / b }')"
done
echo "targets: each OMM form at most 1.50 x the two-line form; 4x the sets about 4x the time"
