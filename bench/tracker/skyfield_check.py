#!/usr/bin/python3
"""A sanity check of zelkomp's SGP4 mode against skyfield (python3-skyfield).

skyfield propagates the same two-line sets with SGP4 but takes the look angles
through its full frame chain (TEME to the true equator and equinox of date,
UT1 from its built-in table, precession and nutation, polar motion where it
has it), while BAHNMODELL: SGP4 turns TEME Earth-fixed with the IAU 1982 mean
sidereal time at UTC, as the field's trackers do. For low orbits the two stand
a few hundredths of a degree apart; that is the size this check looks for.

For each set of tests/fixtures/sgp4/small_lf.tle, at moments inside passes
above the station (skyfield elevation 10 degrees or more, every STEP minutes
over the day after the epoch, at most PER_SET of them), two comparisons:

  zelkomp   the report of `zelkomp 1` (BAHNMODELL: SGP4, clock frozen with
            faketime), which prints azimuth and elevation to 0.1 degree
  rules     the same rules unrounded: python3-sgp4's TEME state turned
            topocentric by tests/tools/sgp4_look_angles.py

Printed per set: the moments, and the median and largest angle between the
look directions (degrees), and the largest range difference (km, zelkomp's
rounded to 1 km).

Usage: skyfield_check.py [--zelkomp PATH] [--bahnkonv PATH] [--station LON LAT]
                         [--per-set N] [--step MIN]
"""
import argparse
import math
import os
import statistics
import sys
import tempfile
from datetime import timedelta

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
sys.path.insert(0, here)
import accuracy  # noqa: E402  (python3-sgp4 is checked there)

try:
    from skyfield.api import EarthSatellite, load, wgs84
except ImportError:
    sys.exit("python3-skyfield is missing (Debian package python3-skyfield); "
             "run with /usr/bin/python3")

BULLETIN = os.path.join(root, "tests", "fixtures", "sgp4", "small_lf.tle")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zelkomp", default=os.path.join(root, "build/bin/zelkomp"))
    ap.add_argument("--bahnkonv", default=os.path.join(root, "build/bin/bahnkonv"))
    ap.add_argument("--station", nargs=2, type=float, default=[10.0, 53.5],
                    metavar=("LON", "LAT"))
    ap.add_argument("--per-set", type=int, default=6)
    ap.add_argument("--step", type=int, default=4, help="minutes between moments looked at")
    a = ap.parse_args()
    lon, lat = a.station
    zelkomp, bahnkonv = os.path.abspath(a.zelkomp), os.path.abspath(a.bahnkonv)
    ts = load.timescale(builtin=True)  # the UT1 table shipped with skyfield: no download
    station = wgs84.latlon(lat, lon)

    print(f"station {lon} E {lat} N (WGS84, height 0), moments with skyfield elevation >= "
          f"{accuracy.MIN_ELEVATION:g} deg; look = angle between the look directions, deg")
    print(f"{'set':<22}{'n':>3}  {'zelkomp look':>15}  {'rules look':>15}  {'range km':>15}")
    print(f"{'':<25}  {'median    max':>15}  {'median    max':>15}  "
          f"{'zelkomp  rules':>15}")
    with tempfile.TemporaryDirectory() as work:
        for name, line1, line2, sat in accuracy.read_bulletins([BULLETIN]):
            data_set = accuracy.convert(bahnkonv, work, name, line1, line2)
            if data_set is None:
                print(f"{name:<22} bahnkonv wrote no data set file")
                continue
            accuracy.set_up_station(work, data_set, lon, lat, "sgp4")
            theirs = EarthSatellite(line1, line2, name, ts)
            start = accuracy.epoch_datetime(sat).replace(microsecond=0)
            moments = []
            for k in range(0, 1440, a.step):
                moment = start + timedelta(minutes=k)
                alt, az, dist = (theirs - station).at(ts.from_datetime(moment)).altaz()
                if alt.degrees >= accuracy.MIN_ELEVATION:
                    moments.append((moment, az.degrees, alt.degrees, dist.km))
                if len(moments) == a.per_set:
                    break
            rows = []
            for moment, az, el, rng in moments:
                got = accuracy.zelkomp_view(zelkomp, work, moment)
                rules = accuracy.sgp4_view(sat, moment, lon, lat)
                if got is None or rules is None:
                    continue
                rows.append((accuracy.look_angle(got[0], got[1], az, el),
                             accuracy.look_angle(rules[0], rules[1], az, el),
                             abs(got[2] - rng), abs(rules[2] - rng)))
            if not rows:
                print(f"{name:<22}{0:>3}")
                continue
            cols = list(zip(*rows))
            print(f"{name:<22}{len(rows):>3}  "
                  f"{statistics.median(cols[0]):>7.3f} {max(cols[0]):>7.3f}  "
                  f"{statistics.median(cols[1]):>7.3f} {max(cols[1]):>7.3f}  "
                  f"{max(cols[2]):>7.2f} {max(cols[3]):>7.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
