#!/usr/bin/python3
"""How far zelplan's AOS, TCA and LOS lie from SGP4's (python3-sgp4), by orbit class.

For sets of each class of the bulletins, converted with bahnkonv, zelplan lists
the passes of the day that starts AGE days after the set's epoch; SGP4's passes
of the same day come from a scan of its elevation (every STEP seconds) with the
crossings found by bisection and the highest second by a ternary search, both
on whole seconds. Passes are paired where their runs overlap. Printed per
class: the pairs, the passes only one side has, and the median and 95th
percentile of |zelplan - SGP4| for AOS, TCA and LOS in seconds.

With --modell sgp4 the station file says BAHNMODELL: SGP4 and zelplan's
passes come from SGP4 itself: what remains is the search's own seconds.

    pass_accuracy.py [--per-class N] [--age DAYS ...] [--modell zelkora|sgp4] BULLETIN...
"""
import csv
import io
import math
import os
import statistics
import subprocess
import sys
import tempfile
from datetime import timedelta

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tracker"))
# The tracker's accuracy script: its classes, bulletin reader, conversion and SGP4 view.
from accuracy import (argument_parser, convert, epoch_datetime,  # noqa: E402
                      p95, set_up_station, sets_by_class, sgp4_view)

DAY_S = 86400


def sgp4_elevation(sat, start, second, lon, lat):
    view = sgp4_view(sat, start + timedelta(seconds=second), lon, lat)
    return view[1] if view else -90.0


def sgp4_passes(sat, start, lon, lat, step):
    """SGP4's passes above 0 degrees in [0, DAY_S) seconds after `start`: (aos, tca, los)."""
    memo = {}

    def e(s):
        if s not in memo:
            memo[s] = sgp4_elevation(sat, start, s, lon, lat)
        return memo[s]

    def crossing(lo, hi):  # e(lo) and e(hi) on different sides: the first second up
        up_at_lo = e(lo) >= 0
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if (e(mid) >= 0) == up_at_lo:
                lo = mid
            else:
                hi = mid
        return hi

    def peak(lo, hi):
        while hi - lo > 3:
            a, b = lo + (hi - lo) // 3, hi - (hi - lo) // 3
            if e(a) < e(b):
                lo = a + 1
            else:
                hi = b
        return max(range(lo, hi + 1), key=lambda s: (e(s), -s))

    # A pass that rises within the day can set far beyond it (an eccentric orbit's
    # passes last half a day and more): the scan goes on for a day after it.
    samples = list(range(-DAY_S // 4, 2 * DAY_S + DAY_S // 4, step))
    ups = []
    # Maxima between samples that stay under the horizon at the samples: a short pass.
    for i in range(1, len(samples) - 1):
        a, b, c = samples[i - 1], samples[i], samples[i + 1]
        if e(b) >= e(a) and e(b) >= e(c) and e(b) < 0:
            top = peak(a, c)
            if e(top) >= 0:
                ups.append((crossing(a, top), top, crossing(top, c) - 1))
    # Runs that the samples see.
    i = 0
    while i < len(samples):
        if e(samples[i]) >= 0:
            j = i
            while j + 1 < len(samples) and e(samples[j + 1]) >= 0:
                j += 1
            if i > 0 and j + 1 < len(samples):
                aos = crossing(samples[i - 1], samples[i])
                los = crossing(samples[j], samples[j + 1]) - 1
                tops = [peak(max(aos, samples[k] - step), min(los, samples[k] + step))
                        for k in range(i, j + 1)
                        if (k == i or e(samples[k]) >= e(samples[k - 1]))
                        and (k == j or e(samples[k]) >= e(samples[k + 1]))]
                ups.append((aos, max(tops, key=lambda s: (e(s), -s)), los))
            i = j + 1
        else:
            i += 1
    return sorted(p for p in ups if 0 <= p[0] < DAY_S)


def zelplan_passes(zelplan, work, start):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TZ": "UTC", "LC_ALL": "C"}
    out = subprocess.run([zelplan, "--von", start.strftime("%Y-%m-%d %H:%M:%S"), "--csv"],
                         cwd=work, env=env, capture_output=True, check=True).stdout.decode()
    passes = []
    for row in csv.DictReader(io.StringIO(out, newline="")):
        if not (row["aufgang_utc"] and row["untergang_utc"]):
            continue
        seconds = []
        for key in ("aufgang_utc", "hoechst_utc", "untergang_utc"):
            t = start.strptime(row[key], "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=start.tzinfo)
            seconds.append(int((t - start).total_seconds()))
        if seconds[0] >= 0:  # a pass in progress at the start has no SGP4 counterpart here
            passes.append(tuple(seconds))
    return passes


def main():
    ap = argument_parser("zelplan", 12)
    ap.add_argument("--age", type=float, nargs="+", default=[1.0])
    a = ap.parse_args()
    lon, lat = a.station
    zelplan, bahnkonv = os.path.abspath(a.zelplan), os.path.abspath(a.bahnkonv)
    by_class = sets_by_class(a.bulletins)
    del by_class["geostationary"]  # never rises or sets
    print(f"station {lon} E {lat} N, passes above 0 deg in the day from epoch + AGE days"
          + (", zelplan with BAHNMODELL: SGP4" if a.modell == "sgp4" else ""))
    print(f"{'class':<10}{'age d':>6}{'pairs':>6}{'only':>6}{'only':>6}"
          f"{'AOS s':>14}{'TCA s':>14}{'LOS s':>14}")
    print(f"{'':<16}{'':>6}{'zelp':>6}{'sgp4':>6}" + f"{'median  p95':>14}" * 3)
    with tempfile.TemporaryDirectory() as work:
        for cls, pool in by_class.items():
            pool = sorted(pool, key=lambda s: s[1][2:7])
            chosen = pool[::max(1, len(pool) // a.per_class)][:a.per_class]
            step = 20 if cls == "low" else 60
            for age in a.age:
                diffs, only_z, only_s = ([], [], []), 0, 0
                for name, line1, line2, sat in chosen:
                    data_set = convert(bahnkonv, work, name, line1, line2)
                    if data_set is None:
                        continue
                    set_up_station(work, data_set, lon, lat, a.modell)
                    start = epoch_datetime(sat).replace(microsecond=0) + timedelta(days=age)
                    start = start.replace(second=0)
                    ours = zelplan_passes(zelplan, work, start)
                    theirs = sgp4_passes(sat, start, lon, lat, step)
                    used = set()
                    for p in ours:
                        match = [q for q in theirs if q[0] <= p[2] and p[0] <= q[2] and q not in used]
                        if not match:
                            only_z += 1
                            continue
                        q = match[0]
                        used.add(q)
                        for k in range(3):
                            diffs[k].append(abs(p[k] - q[k]))
                    only_s += len(theirs) - len(used)
                cols = "".join(f"{statistics.median(d):>7.0f}{p95(d):>7.0f}" if d else f"{'-':>14}"
                               for d in diffs)
                print(f"{cls:<10}{age:>6g}{len(diffs[0]):>6}{only_z:>6}{only_s:>6}{cols}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
