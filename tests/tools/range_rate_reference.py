#!/usr/bin/python3
"""Range rate of a satellite inside its passes, two independent ways.

  model  the tracker's own orbit model as tests/tools/zelkomp_reference.py
         writes it (plain Python floats), differentiated numerically: the
         five-point central difference of the unrounded range over +-1 and
         +-2 seconds (error of order h^4, far below 1 mm/s);
  sgp4   an SGP4 propagation (python3-sgp4) of the two-line set: the velocity
         in TEME turned Earth-fixed with the IAU 1982 mean sidereal time and
         the Earth's rotation, projected on the line of sight from a WGS84
         station (tests/tools/sgp4_look_angles.py).

The moments are every STEP seconds from FROM for HOURS hours at which SGP4
sees the satellite at MIN_EL degrees or higher.

Usage:
  range_rate_reference.py TLEFILE NAME SETFILE LON LAT "YYYY-MM-DD hh:mm:ss" HOURS STEP MIN_EL
Prints one line per moment:
  day_number elevation_deg model_km_s sgp4_km_s
where day_number is the tracker's day count (1 January 2000 0:00 UTC = 36526.0).
Exit status 3 when the sgp4 module is missing.
"""
import math
import os
import sys
from datetime import datetime, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
try:
    from sgp4.api import Satrec, jday
except ImportError:
    print("python3-sgp4 is not installed", file=sys.stderr)
    sys.exit(3)
import sgp4_look_angles  # noqa: E402
import zelkomp_reference  # noqa: E402

# rad/s; the Earth's rotation against the mean equinox (IAU 1982, as the GMST used)
EARTH_ROTATION = 7.292115146706979e-5


def day_number(moment):
    y = moment.year
    start = datetime(y, 1, 1)
    doy = 1 + (moment - start).total_seconds() / 86400
    return 365 * (y - 1900) + (y - 1900 + 3) // 4 + doy


def model_range_km(s, lon, lat, d):
    return zelkomp_reference.position(s, lon, lat, d)["range_km"]


def model_rate(s, lon, lat, d):
    h = 1 / 86400
    f = [model_range_km(s, lon, lat, d + k * h) for k in (-2, -1, 1, 2)]
    return (f[0] - 8 * f[1] + 8 * f[2] - f[3]) / 12


def sgp4_rate(sat, moment, lon, lat):
    """(elevation deg, range rate km/s) from SGP4, or None on an SGP4 error."""
    jd, fr = jday(moment.year, moment.month, moment.day, moment.hour, moment.minute,
                  moment.second + moment.microsecond / 1e6)
    err, r, v = sat.sgp4(jd, fr)
    if err:
        return None
    g = sgp4_look_angles.gmst_rad(jd + fr)
    c, s = math.cos(g), math.sin(g)
    pos = (c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2])
    vel = (c * v[0] + s * v[1], -s * v[0] + c * v[1], v[2])
    # Earth-fixed velocity: the rotating frame takes omega x r off.
    vel = (vel[0] + EARTH_ROTATION * pos[1], vel[1] - EARTH_ROTATION * pos[0], vel[2])
    st = sgp4_look_angles.station_ecef(lon, lat)
    d = [pos[i] - st[i] for i in range(3)]
    rng = math.sqrt(sum(x * x for x in d))
    _, el, _, _ = sgp4_look_angles.look(sat, jd, fr, lon, lat)
    return el, sum(d[i] * vel[i] for i in range(3)) / rng


def main():
    tle, name, setfile = sys.argv[1], sys.argv[2], sys.argv[3]
    lon, lat = float(sys.argv[4]), float(sys.argv[5])
    start = datetime.strptime(sys.argv[6], "%Y-%m-%d %H:%M:%S")
    hours, step, min_el = float(sys.argv[7]), int(sys.argv[8]), float(sys.argv[9])
    lines = [l.rstrip("\r\n") for l in open(tle, encoding="latin-1")]
    i = [l.strip() for l in lines].index(name)
    sat = Satrec.twoline2rv(lines[i + 1], lines[i + 2])
    s = zelkomp_reference.read_set(setfile)
    for k in range(0, int(hours * 3600), step):
        moment = start + timedelta(seconds=k)
        seen = sgp4_rate(sat, moment, lon, lat)
        if seen is None or seen[0] < min_el:
            continue
        d = day_number(moment)
        print(f"{d:.10f} {seen[0]:.3f} {model_rate(s, lon, lat, d):.9f} {seen[1]:.9f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
