#!/usr/bin/env bash
# Times bahnkonv on bulletins of 1,000 and 10,000 sets with distinct names and,
# side by side, `cp -r` of the directory of the 10,000 data set files it wrote.
# Usage: run_bench.sh [path/to/bahnkonv] [repetitions]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
bench_setup 7 "$@"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$here/make_bulletin.sh" 1000 "$data"/*.tle > "$work/b1k.tle"
"$here/make_bulletin.sh" 10000 "$data"/*.tle > "$work/b10k.tle"

# Runs bahnkonv in a fresh directory that ends up holding only the data set files.
# The directory is made before the clock starts.
convert() {  # bulletin, directory
    (cd "$2" && "$bahnkonv" "../$1" > /dev/null)
}
fresh() { rm -rf "$@"; mkdir "$@"; sync; }

: > "$work/t1k"; : > "$work/t10k"; : > "$work/tcp"; : > "$work/tre"
cd "$work"
for ((r = 1; r <= reps; r++)); do
    fresh out1k out10k
    t0=$(now); convert b1k.tle out1k; t1=$(now)
    echo $((t1 - t0)) >> t1k
    t0=$(now); convert b10k.tle out10k; t1=$(now)
    echo $((t1 - t0)) >> t10k
    rm -rf copy; sync
    t0=$(now); cp -r out10k copy; t1=$(now)
    echo $((t1 - t0)) >> tcp
    sync
    # Once more over the files of the first run: every file is replaced.
    t0=$(now); (cd out10k && "$bahnkonv" ../b10k.tle > /dev/null); t1=$(now)
    echo $((t1 - t0)) >> tre
done
files=$(find out10k -name '*.SAT' | wc -l)
m1k=$(median < t1k); m10k=$(median < t10k); mcp=$(median < tcp); mre=$(median < tre)

echo "bahnkonv: $bahnkonv, $reps repetitions, medians of wall time"
echo "data set files written from 10,000 sets: $files"
printf '%-44s %10s ms\n' "bahnkonv, 1,000 sets, new directory" "$(ms "$m1k")"
printf '%-44s %10s ms\n' "bahnkonv, 10,000 sets, new directory" "$(ms "$m10k")"
printf '%-44s %10s ms\n' "cp -r of those 10,000 files" "$(ms "$mcp")"
printf '%-44s %10s ms\n' "bahnkonv, 10,000 sets, replacing every file" "$(ms "$mre")"
awk -v a="$m10k" -v b="$m1k" 'BEGIN { printf "10,000 / 1,000 sets: %.2f (target: at most 12)\n", a / b }'
awk -v a="$m10k" -v b="$mcp" 'BEGIN { printf "10,000 sets / cp -r: %.2f (target: at most 4)\n", a / b }'
awk -v a="$mre" -v b="$mcp" 'BEGIN { printf "replacing 10,000 / cp -r: %.2f\n", a / b }'
