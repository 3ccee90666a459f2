#!/usr/bin/env bash
# Runs two builds of zelplan over the same cases and says whether every
# output is the same byte for byte: standard output, standard error, the exit
# status, the sky charts and the overview written (the calendar's time stamp aside). The cases: the nine sets of the small
# bulletin at three stations (one in SGP4 mode), over several windows and
# minimum elevations, in every form (table, CSV, JSON, calendar, --jetzt),
# and batches of nine sets from the large bulletin, with the kit's model and
# in SGP4 mode.
# Usage: compare_outputs.sh OLD_ZELPLAN NEW_ZELPLAN [DATA_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
old=$(realpath "$1")
new=$(realpath "$2")
data=$(realpath "${3:-$here/../../../shared/data}")
bahnkonv=$(dirname "$new")/bahnkonv
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=0
differ=0

# Runs both builds in directory $1 with the remaining arguments; compares.
compare() {
    local dir=$1
    shift
    for build in old new; do
        rm -rf "$dir/sky"
        mkdir "$dir/sky"
        local prog=$old
        [ "$build" = new ] && prog=$new
        (cd "$dir" && "$prog" "$@" > "$work/$build.out" 2> "$work/$build.err"; echo $? > "$work/$build.rc") || true
        # The calendar's DTSTAMP is the moment of the run: left out.
        sed -i '/^DTSTAMP:/d' "$work/$build.out"
        (cd "$dir/sky" && find . -type f -exec md5sum {} + | sort) > "$work/$build.sky"
    done
    cases=$((cases + 1))
    for part in out err rc sky; do
        if ! cmp -s "$work/old.$part" "$work/new.$part"; then
            differ=$((differ + 1))
            echo "DIFFERENT ($part): $(basename "$dir") $*"
            return
        fi
    done
}

# A directory with the sets of bulletin $2 and a station, named $1.
setup() {
    mkdir -p "$work/$1"
    (cd "$work/$1" && "$bahnkonv" "$2" > /dev/null 2>&1 && printf '%s' "$3" > SAT.DAT)
}

setup small "$data/small_lf.tle" $'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n'
setup south "$data/small_lf.tle" $'LAENGE: -70.6\r\nBREITE: -33.4\r\nZEITZONE: 0\r\n'
setup sgp4 "$data/small_lf.tle" $'LAENGE: 11.5\r\nBREITE: 48.15\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n'
for dir in small south sgp4; do
    for from in '2018-01-21 00:00:00' '2018-01-19 13:47:11' '2018-03-02 06:00:00'; do
        for hours in 1 24 240 744; do
            for min in 0 10 45; do
                compare "$work/$dir" --von "$from" --stunden "$hours" --min-elevation "$min"
            done
            compare "$work/$dir" --von "$from" --stunden "$hours" --csv
            compare "$work/$dir" --von "$from" --stunden "$hours" --json
            compare "$work/$dir" --von "$from" --stunden "$hours" --ics
        done
        compare "$work/$dir" --von "$from" --jetzt
        compare "$work/$dir" 4 7 --von "$from" --stunden 48 --min-elevation 5
        compare "$work/$dir" 4 --von "$from" --stunden 24 --himmel sky
        compare "$work/$dir" --von "$from" --stunden 24 --uebersicht sky/tag.png
        compare "$work/$dir" --von "$from" --stunden 240 --uebersicht sky/zehn.png
    done
done
# Batches of nine sets from the large bulletin (three lines a set).
total=$(($(wc -l < "$data/large_lf.tle") / 3))
for first in 1 100 500 1000 1500 2000 2500 $((total - 8)); do
    name=large$first
    sed -n "$((3 * first - 2)),$((3 * first + 24))p" "$data/large_lf.tle" > "$work/batch.tle"
    setup "$name" "$work/batch.tle" $'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n'
    setup "$name-sgp4" "$work/batch.tle" \
        $'LAENGE: -70.6\r\nBREITE: -33.4\r\nZEITZONE: 0\r\nBAHNMODELL: SGP4\r\n'
    for from in '2018-01-21 00:00:00' '2022-06-15 00:00:00'; do
        for dir in "$name" "$name-sgp4"; do
            compare "$work/$dir" --von "$from" --stunden 744
            compare "$work/$dir" --von "$from" --stunden 240 --min-elevation 20 --csv
        done
    done
    compare "$work/$name-sgp4" --von '2018-01-19 13:47:11' --stunden 24 --json
done
echo "$cases cases, $differ different"
[ "$differ" = 0 ]
