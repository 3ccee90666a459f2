#!/usr/bin/env bash
# Runs two builds of zelkomp in SGP4 mode (BAHNMODELL: SGP4) over many moments
# and says whether every report is the same byte for byte: standard output,
# standard error and the exit status. The cases: every slot of the small
# bulletin's nine sets and of a batch of nine from the large one, at a moment
# every STEP seconds over SPAN seconds from 21 January 2018 0h UTC, and the
# same around three later dates (days, weeks and years after the epochs).
# The clock stands still at each moment (libfaketime, preloaded directly:
# the faketime wrapper's semaphore now and then fails a run on a busy
# machine, "sem_open: File exists").
# Usage: compare_sgp4_reports.sh OLD_ZELKOMP NEW_ZELKOMP [SPAN [STEP [DATA_DIR]]]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
span=${3:-3000}
step=${4:-7}
data=$(realpath "${5:-$here/../../../shared/data}")
bahnkonv=$(dirname "$new")/bahnkonv
libfaketime=""
for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    [ -f "$lib" ] && libfaketime=$lib && break
done
[ -n "$libfaketime" ] || { echo "libfaketime fehlt (Debian-Paket faketime)" >&2; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
differ=0

# A directory with the sets of bulletin $2 and a station in SGP4 mode, named $1.
setup() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && "$bahnkonv" "$2" > /dev/null 2>&1 &&
        printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n' > SAT.DAT)
}

# Runs both builds in directory $1 at moment $2 (seconds of the epoch) for
# every slot; compares.
compareAt() {
    local dir=$1 moment
    moment=$(date -u -d "@$2" '+%Y-%m-%d %H:%M:%S')
    for slot in 1 2 3 4 5 6 7 8 9; do
        for build in old new; do
            local prog=$old
            [ "$build" = new ] && prog=$new
            (cd "$dir" && LC_ALL=C TZ=UTC LD_PRELOAD=$libfaketime FAKETIME=$moment "$prog" "$slot" \
                > "$work/$build.out" 2> "$work/$build.err"
                echo $? > "$work/$build.rc") || true
        done
        cases=$((cases + 1))
        for part in out err rc; do
            if ! cmp -s "$work/old.$part" "$work/new.$part"; then
                differ=$((differ + 1))
                echo "DIFFERENT ($part): $(basename "$dir") slot $slot at $moment"
                diff "$work/old.$part" "$work/new.$part" | head -n 6 || true
                break
            fi
        done
    done
}

setup small "$data/small_lf.tle"
sed -n '2998,3024p' "$data/large_lf.tle" > "$work/batch.tle"
setup large "$work/batch.tle"
start=$(date -u -d '2018-01-21 00:00:00' +%s)
for dir in small large; do
    for ((s = 0; s <= span; s += step)); do
        compareAt "$work/$dir" $((start + s))
    done
    # Days, weeks and years after the epochs, fewer moments each.
    for later in 864000 3456000 94608000; do
        for ((s = 0; s <= span; s += 20 * step)); do
            compareAt "$work/$dir" $((start + later + s))
        done
    done
done
echo "$cases cases, $differ different"
[ "$differ" = 0 ]
