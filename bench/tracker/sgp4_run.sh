#!/usr/bin/env bash
# Whole-process time of `zelkomp N` with BAHNMODELL: SGP4 against the same run
# with the kit's own model: nine real sets (tests/fixtures/sgp4/small_lf.tle,
# converted by bahnkonv, BSTAR lines included) in two directories that differ
# only in the station file's BAHNMODELL line. Target: SGP4's median within 1.05
# times the kit model's, for a low orbit (slot 4, ISS: SGP4) and a deep-space
# one (slot 7, Molniya 1-29: SDP4 with its resonance terms).
#
# The epochs are set to today, so that the elements are fresh at the moment of
# the run and no age warning is written (SGP4 then propagates over hours, as a
# station does with current elements).
#
# Usage: bench/tracker/sgp4_run.sh [runs] [slot...]
#   ZELKOMP, BAHNKONV: the programs (default build/bin/...)
#   KEEP=DIR: set up the two directories DIR/kit and DIR/sgp4 and keep them,
#             for timing them with another tool
# The runs alternate (kit, SGP4, kit, ...), so a drift of the machine's speed
# weighs on both alike; each sample is one fork of date(1) before and after.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
zelkomp="$(realpath "${ZELKOMP:-$root/build/bin/zelkomp}")"
bahnkonv="$(realpath "${BAHNKONV:-$root/build/bin/bahnkonv}")"
runs="${1:-300}"
shift || true
slots=("$@")
[ "${#slots[@]}" -gt 0 ] || slots=(4 7)
for p in "$zelkomp" "$bahnkonv"; do
  [ -x "$p" ] || { echo "no program at $p (build first)" >&2; exit 2; }
done

if [ -n "${KEEP:-}" ]; then
  work="$KEEP"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
today="$(date -u +%y%j).50000000"
slots_line='SLOTS: AO-7, UO-11, FO-29, ISS (ZARYA), SO-50, AO-73, MOLNIYA 1-29, XMM-NEWTON, MSG-3'
for model in kit sgp4; do
  dir="$work/$model"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && "$bahnkonv" "$root/tests/fixtures/sgp4/small_lf.tle" > /dev/null)
  for f in "$dir"/*.SAT; do
    sed -i "s/^EPOCH TIME: *[0-9.]*/EPOCH TIME:       $today/" "$f"
  done
  {
    printf 'LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n%s\r\n' "$slots_line"
    [ "$model" = sgp4 ] && printf 'BAHNMODELL: SGP4\r\n'
  } > "$dir/SAT.DAT"
  # Nine sets must load, and each report must come without a word on stderr,
  # or the runs measure something else.
  loaded=$(cd "$dir" && TZ=UTC "$zelkomp" 2> /dev/null | grep -c '^Satellit ')
  [ "$loaded" -eq 9 ] || { echo "$model: expected 9 loaded sets, got $loaded" >&2; exit 2; }
  for slot in "${slots[@]}"; do
    err=$(cd "$dir" && TZ=UTC "$zelkomp" "$slot" 2>&1 > /dev/null)
    [ -z "$err" ] || { echo "$model, slot $slot: $err" >&2; exit 2; }
  done
done
[ -z "${KEEP:-}" ] || { echo "set up in $work/kit and $work/sgp4"; exit 0; }

median_us() {  # nanosecond samples on stdin -> median in microseconds
  sort -n | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000 }'
}

status=0
export TZ=UTC
for slot in "${slots[@]}"; do
  : > "$work/kit.ns"
  : > "$work/sgp4.ns"
  for ((k = 0; k < runs; k++)); do
    for model in kit sgp4; do
      cd "$work/$model"
      s=$(date +%s%N); "$zelkomp" "$slot" > /dev/null 2>&1; e=$(date +%s%N)
      echo $((e - s)) >> "$work/$model.ns"
    done
  done
  kit_us=$(median_us < "$work/kit.ns")
  sgp4_us=$(median_us < "$work/sgp4.ns")
  ratio=$(awk -v a="$sgp4_us" -v b="$kit_us" 'BEGIN { printf "%.3f", a / b }')
  name=$(cd "$work/sgp4" && "$zelkomp" "$slot" | sed -n 's/^Satellit \(.*\) am .*/\1/p')
  echo "zelkomp $slot ($name), median of $runs runs each:"
  echo "  kit model:  ${kit_us} us"
  echo "  SGP4:       ${sgp4_us} us"
  if awk -v r="$ratio" 'BEGIN { exit !(r <= 1.05) }'; then
    echo "  ratio:      ${ratio} (target: at most 1.05) within target"
  else
    echo "  ratio:      ${ratio} (target: at most 1.05) ABOVE TARGET"
    status=1
  fi
done
exit $status
