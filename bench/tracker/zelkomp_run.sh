#!/usr/bin/env bash
# Wall time of a whole `zelkomp 1` run with nine data set files in the
# directory, side by side with /bin/true on the same machine. Target: the
# median within 3 times that of /bin/true (process start and reading the
# files should be all of its cost).
#
# Usage: bench/tracker/zelkomp_run.sh [path/to/zelkomp] [runs]
# Uses hyperfine when it is installed (and NO_HYPERFINE is unset), otherwise a
# plain timing loop, whose own forks of date(1) weigh on both sides alike.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
zelkomp="$(realpath "${1:-$root/build/bin/zelkomp}")"
runs="${2:-500}"
[ -x "$zelkomp" ] || { echo "no zelkomp at $zelkomp (build first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fixtures="$root/tests/fixtures/tracker"
printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n' > "$work/SAT.DAT"
i=0
for f in ao13.sat ao13_lf.sat test57.sat test57_alon.sat MOLA1-29.SAT XMMEWTON.SAT \
         ao13.sat test57.sat test57_alon.sat; do
  i=$((i + 1))
  cp "$fixtures/$f" "$work/SET$i.SAT"
done
cd "$work"
# Nine sets must load, or the run measures something else.
loaded=$("$zelkomp" 2>/dev/null | grep -c '^Satellit ')
[ "$loaded" -eq 9 ] || { echo "expected 9 loaded sets, got $loaded" >&2; exit 2; }
"$zelkomp" 1 > /dev/null 2>&1

median_of() {  # nanosecond samples on stdin -> median in microseconds
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

if [ -z "${NO_HYPERFINE:-}" ] && command -v hyperfine > /dev/null; then
  hyperfine -N --warmup 50 --runs "$runs" --export-json "$work/times.json" \
    "/bin/true" "$zelkomp 1"
  medians="$(/usr/bin/python3 - "$work/times.json" <<'PY'
import json, statistics, sys
results = json.load(open(sys.argv[1]))["results"]
print(" ".join("%.1f" % (statistics.median(r["times"]) * 1e6) for r in results))
PY
)"
  read -r true_us zelkomp_us <<< "$medians"
else
  sample() {
    for ((k = 0; k < runs; k++)); do
      s=$(date +%s%N); "$@" > /dev/null 2>&1; e=$(date +%s%N); echo $((e - s))
    done
  }
  true_us=$(sample /bin/true | median_of)
  zelkomp_us=$(sample "$zelkomp" 1 | median_of)
fi

ratio=$(awk -v a="$zelkomp_us" -v b="$true_us" 'BEGIN { printf "%.2f", a / b }')
echo "median /bin/true:   ${true_us} us"
echo "median zelkomp 1:   ${zelkomp_us} us (nine data set files)"
echo "ratio:              ${ratio} (target: at most 3)"
awk -v r="$ratio" 'BEGIN { exit !(r <= 3) }' && echo "within target" || { echo "ABOVE TARGET"; exit 1; }
