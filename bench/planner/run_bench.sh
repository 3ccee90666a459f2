#!/usr/bin/env bash
# Times zelplan over the nine sets of the small bulletin (low, medium,
# Molniya, XMM-Newton, geostationary) for windows of 24, 240 and 744 hours,
# whole processes, wall and processor time (every thread counted, by
# cpu_time.py), one slot over a day against the start-up alone, and side by
# side a one-shot script doing the same search with skyfield's find_events
# (SGP4) over 240 and 744 hours (Debian: python3-skyfield), as a ratio of
# processor times. Then the same with BAHNMODELL: SGP4 in the station file:
# zelplan propagating with the model skyfield uses.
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
# The median processor time of `reps` runs in ms, every thread counted.
cpu() { /usr/bin/python3 "$here/cpu_time.py" "$reps" "$@"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "1/%.0f", b / a }'; }

echo "zelplan, $(ls ./*.SAT | wc -l) sets, whole processes, median of $reps runs"
for hours in 24 240 744; do
    echo "  ${hours} h: $(timed "$zelplan" --von "$from" --stunden "$hours") ms," \
        "$(cpu "$zelplan" --von "$from" --stunden "$hours") ms processor time," \
        "$("$zelplan" --von "$from" --stunden "$hours" --csv | tail -n +2 | wc -l) lines"
done
# One slot over a day, against the program's start-up alone.
startup=$(cpu "$zelplan" --version)
one=$(cpu "$zelplan" 1 --von "$from" --stunden 24)
echo "  slot 1, 24 h: $one ms processor time, start-up (--version) $startup ms:" \
    "$(awk -v a="$one" -v b="$startup" 'BEGIN { printf "%.2f", a - b }') ms above it"
declare -A skyMs
if /usr/bin/python3 -c 'import skyfield' 2>/dev/null; then
    for hours in 240 744; do
        ours=$(cpu "$zelplan" --von "$from" --stunden "$hours")
        sky=$(cpu /usr/bin/python3 "$here/skyfield_passes.py" "$bulletin" "$from" "$hours")
        skyMs[$hours]=$sky
        echo "skyfield find_events, $hours h: $sky ms processor time," \
            "$(/usr/bin/python3 "$here/skyfield_passes.py" "$bulletin" "$from" "$hours" 2>/dev/null | wc -l) passes;" \
            "zelplan $ours ms: $(ratio "$ours" "$sky") of it"
    done
else
    echo "skyfield is missing (Debian package python3-skyfield): no comparison"
fi

# SGP4 mode: the same sets and windows, the station file choosing the model.
printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n' > SAT.DAT
echo "zelplan in SGP4 mode, whole processes, median of $reps runs"
for hours in 24 240 744; do
    echo "  ${hours} h: $(timed "$zelplan" --von "$from" --stunden "$hours") ms," \
        "$(cpu "$zelplan" --von "$from" --stunden "$hours") ms processor time," \
        "$("$zelplan" --von "$from" --stunden "$hours" --csv | tail -n +2 | wc -l) lines"
done
for hours in "${!skyMs[@]}"; do
    ours=$(cpu "$zelplan" --von "$from" --stunden "$hours")
    echo "  against skyfield find_events, $hours h (${skyMs[$hours]} ms):" \
        "$ours ms, $(ratio "$ours" "${skyMs[$hours]}") of it"
done
