#!/usr/bin/env bash
# Times zelplan over the nine sets of the small bulletin (low, medium,
# Molniya, XMM-Newton, geostationary) for windows of 24, 240 and 744 hours,
# whole processes, and side by side a one-shot script doing the same search
# with skyfield's find_events (SGP4) over 240 hours (Debian: python3-skyfield).
# Usage: run_bench.sh [path/to/zelplan] [repetitions]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../converter/common.sh"
bench_setup 5 "$(dirname "${1:-$here/../../build/bin/zelplan}")/bahnkonv" "${2:-}"
zelplan=$(realpath "${1:-$here/../../build/bin/zelplan}")
[ -f "$data/small_lf.tle" ] || data=$here/../../../shared/data
bulletin=$(realpath "$data/small_lf.tle")
from='2018-01-21 00:00:00'

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$bahnkonv" "$bulletin" > /dev/null
printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n' > SAT.DAT

# Runs a command `reps` times; prints its median wall time in ms.
timed() {
    : > times
    for ((r = 1; r <= reps; r++)); do
        t0=$(now); "$@" > /dev/null 2>&1; t1=$(now)
        echo $((t1 - t0)) >> times
    done
    ms "$(median < times)"
}

echo "zelplan, $(ls ./*.SAT | wc -l) sets, whole processes, median of $reps runs"
for hours in 24 240 744; do
    echo "  ${hours} h: $(timed "$zelplan" --von "$from" --stunden "$hours") ms," \
        "$("$zelplan" --von "$from" --stunden "$hours" --csv | tail -n +2 | wc -l) lines"
done
if /usr/bin/python3 -c 'import skyfield' 2>/dev/null; then
    sky=$(timed /usr/bin/python3 "$here/skyfield_passes.py" "$bulletin" "$from" 240)
    echo "skyfield find_events, 240 h: $sky ms," \
        "$(/usr/bin/python3 "$here/skyfield_passes.py" "$bulletin" "$from" 240 2>/dev/null | wc -l) passes"
else
    echo "skyfield is missing (Debian package python3-skyfield): no comparison"
fi
