#!/usr/bin/python3
"""How exact is the Doppler shift? The tracker's range rate against SGP4's
(python3-sgp4) for the same two-line element sets, as the error of the
downlink shift at 145.9 MHz and at 435 MHz, in Hz.

Sets are taken per orbit class from the bulletins given, as accuracy.py does
(the same classes and spread), each turned into a data set file by bahnkonv.
For each age of the elements (days after the epoch) the moments inside passes
above the station (SGP4 elevation 10 degrees or more) within the day that
follows are sampled: every minute for low orbits, every five minutes for the
others, every half hour for geostationary ones. At each moment the tracker's
range rate (bench/tracker/range_rate_probe, built with ZELKORA_BENCH) and
SGP4's (tests/tools/range_rate_reference.py: the TEME velocity turned
Earth-fixed, a WGS84 station) give the shift -f v / c; the table shows the
median and the 95th percentile of the difference's magnitude.

With --modell sgp4 the probe computes as BAHNMODELL: SGP4 does (SGP4's own
velocity on the line of sight): the table then shows the shift to 0.001 Hz.

Usage:
  doppler_accuracy.py [--range-rate-probe PATH] [--bahnkonv PATH] [--per-class N]
                      [--station LON LAT] [--modell zelkora|sgp4] BULLETIN.tle...
"""
import math
import os
import statistics
import subprocess
import sys
import tempfile
from datetime import timedelta

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "tools"))
import accuracy  # noqa: E402  (python3-sgp4 is checked there)
import range_rate_reference  # noqa: E402

AGES_DAYS = [0.25, 1, 3, 7, 14, 30]
FREQUENCIES_HZ = [145.9e6, 435e6]
SPEED_OF_LIGHT_KM_S = 299792.458
STEP = {"low": 60, "medium": 300, "high-ecc": 300, "geostationary": 1800}


def moments_in_passes(sat, start, lon, lat, step_s):
    """(moment, SGP4 range rate km/s) inside passes in the day after `start`."""
    found = []
    for k in range(0, 86400, step_s):
        moment = start + timedelta(seconds=k)
        seen = range_rate_reference.sgp4_rate(sat, moment, lon, lat)
        if seen is not None and seen[0] >= accuracy.MIN_ELEVATION:
            found.append((moment, seen[1]))
    return found


def probe_rates(probe, set_path, lon, lat, moments, model="zelkora"):
    """The tracker's range rates (km/s) at `moments`; None where it gives no position."""
    days = "".join(f"{range_rate_reference.day_number(m.replace(tzinfo=None)):.10f}\n"
                   for m in moments)
    args = [probe, set_path, str(lon), str(lat)] + (["sgp4"] if model == "sgp4" else [])
    out = subprocess.run(args, input=days.encode(), capture_output=True, check=True).stdout.decode()
    return [None if line.split()[1] == "-" else float(line.split()[1])
            for line in out.splitlines()]


def main():
    a = accuracy.argument_parser("range_rate_probe", 24).parse_args()
    lon, lat = a.station
    probe, bahnkonv = os.path.abspath(a.range_rate_probe), os.path.abspath(a.bahnkonv)
    by_class = accuracy.sets_by_class(a.bulletins)
    # Per class and age the rate differences (km/s); per class the sets seen.
    results = {(c, age): [] for c in accuracy.CLASSES for age in AGES_DAYS}
    sets = {c: 0 for c in accuracy.CLASSES}
    failed = 0  # moments SGP4 (python3-sgp4) placed but the tracker did not
    with tempfile.TemporaryDirectory() as work:
        for cls in accuracy.CLASSES:
            pool = sorted(by_class[cls], key=lambda s: s[1][2:7])
            stride = max(1, len(pool) // a.per_class)
            for name, line1, line2, sat in pool[::stride][:a.per_class]:
                data_set = accuracy.convert(bahnkonv, work, name, line1, line2)
                if data_set is None:
                    continue
                set_path = os.path.join(work, "SET.SAT")
                for f in os.listdir(work):
                    os.remove(os.path.join(work, f))
                with open(set_path, "wb") as f:
                    f.write(data_set)
                epoch = accuracy.epoch_datetime(sat).replace(microsecond=0)
                counted = False
                for age in AGES_DAYS:
                    found = moments_in_passes(sat, epoch + timedelta(days=age), lon, lat,
                                              STEP[cls])
                    if not found:
                        continue
                    if not counted:  # a set the station sees
                        sets[cls] += 1
                        counted = True
                    ours = probe_rates(probe, set_path, lon, lat, [m for m, _ in found], a.modell)
                    failed += sum(1 for o in ours if o is None)
                    results[(cls, age)] += [abs(o - r) for o, (_, r) in zip(ours, found)
                                            if o is not None]

    sgp4_mode = a.modell == "sgp4"
    print(f"station {lon} E {lat} N (WGS84), moments with SGP4 elevation >= "
          f"{accuracy.MIN_ELEVATION:g} deg; error of the downlink shift, Hz"
          + ("; the tracker with BAHNMODELL: SGP4" if sgp4_mode else ""))
    # In SGP4 mode only the arithmetic is left: the shift to 0.001 Hz.
    hz_f, w = (".3f", 2) if sgp4_mode else (".1f", 0)
    print(f"{'class':<14}{'age d':>6}{'sets':>5}{'n':>6}  {'145.9 MHz':>{13 + 2 * w}}  "
          f"{'435 MHz':>{13 + 2 * w}}")
    print(f"{'':<31}  {'median   p95':>{13 + 2 * w}}  {'median   p95':>{13 + 2 * w}}")
    for cls in accuracy.CLASSES:
        for age in AGES_DAYS:
            r = results[(cls, age)]
            if not r:
                print(f"{cls:<14}{age:>6g}{sets[cls]:>5}{0:>6}")
                continue
            cols = []
            for f in FREQUENCIES_HZ:
                hz = [f * d / SPEED_OF_LIGHT_KM_S for d in r]
                cols += [statistics.median(hz), accuracy.p95(hz)]
            print(f"{cls:<14}{age:>6g}{sets[cls]:>5}{len(r):>6}  "
                  f"{cols[0]:>{6 + w}{hz_f}} {cols[1]:>{6 + w}{hz_f}}  "
                  f"{cols[2]:>{6 + w}{hz_f}} {cols[3]:>{6 + w}{hz_f}}")
    if failed:
        print(f"{failed} moments without a range rate from the tracker (SGP4 error)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
