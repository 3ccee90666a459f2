#!/usr/bin/python3
"""Azimuth, elevation and range of a satellite from an SGP4 propagation.

An independent check of the tracker's look angles: python3-sgp4 propagates the
two-line set to the given UTC moment (TEME frame), the position is turned to
Earth-fixed axes with the Greenwich mean sidereal time (IAU 1982), and the
station stands on the WGS84 ellipsoid at height 0.

Usage: sgp4_look_angles.py TLEFILE NAME LON_DEG LAT_DEG "YYYY-MM-DD hh:mm:ss"
Prints: azimuth_deg elevation_deg range_km
Exit status 3 when the sgp4 module is missing.
"""
import math
import sys

try:
    from sgp4.api import Satrec, jday
except ImportError:
    print("python3-sgp4 is not installed", file=sys.stderr)
    sys.exit(3)


def gmst_rad(jd_ut1):
    t = (jd_ut1 - 2451545.0) / 36525.0
    seconds = (67310.54841 + (876600.0 * 3600 + 8640184.812866) * t
               + 0.093104 * t * t - 6.2e-6 * t ** 3)
    return math.radians((seconds % 86400.0) / 240.0)


def station_ecef(lon, lat):
    a = 6378.137
    f = 1 / 298.257223563
    e2 = f * (2 - f)
    phi, lam = math.radians(lat), math.radians(lon)
    n = a / math.sqrt(1 - e2 * math.sin(phi) ** 2)
    return (n * math.cos(phi) * math.cos(lam), n * math.cos(phi) * math.sin(lam),
            n * (1 - e2) * math.sin(phi))


def look(sat, jd, fr, lon, lat):
    """(azimuth deg, elevation deg, range km, Earth-fixed position km) of the
    satellite at Julian date jd + fr from the station, or None on an SGP4 error."""
    err, r, _ = sat.sgp4(jd, fr)
    if err:
        return None
    g = gmst_rad(jd + fr)
    x = math.cos(g) * r[0] + math.sin(g) * r[1]
    yy = -math.sin(g) * r[0] + math.cos(g) * r[1]
    z = r[2]
    sx, sy, sz = station_ecef(lon, lat)
    dx, dy, dz = x - sx, yy - sy, z - sz
    phi, lam = math.radians(lat), math.radians(lon)
    east = -math.sin(lam) * dx + math.cos(lam) * dy
    north = (-math.sin(phi) * math.cos(lam) * dx - math.sin(phi) * math.sin(lam) * dy
             + math.cos(phi) * dz)
    up = math.cos(phi) * math.cos(lam) * dx + math.cos(phi) * math.sin(lam) * dy + math.sin(phi) * dz
    rng = math.sqrt(dx * dx + dy * dy + dz * dz)
    az = math.degrees(math.atan2(east, north)) % 360.0
    el = math.degrees(math.asin(up / rng))
    return az, el, rng, (x, yy, z)


def main():
    path, name, lon, lat, moment = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4]), sys.argv[5]
    lines = [l.rstrip("\r\n") for l in open(path)]
    i = [l.strip() for l in lines].index(name)
    sat = Satrec.twoline2rv(lines[i + 1], lines[i + 2])
    date, time = moment.split()
    y, mo, d = (int(v) for v in date.split("-"))
    h, mi, s = (int(v) for v in time.split(":"))
    jd, fr = jday(y, mo, d, h, mi, s)
    seen = look(sat, jd, fr, lon, lat)
    if seen is None:
        print("sgp4 error", file=sys.stderr)
        return 2
    az, el, rng, _ = seen
    print(f"{az:.3f} {el:.3f} {rng:.1f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
