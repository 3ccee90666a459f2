#!/usr/bin/python3
"""TEME states of python3-sgp4 and what stations see of them, as an oracle.

For every set of a three-line bulletin, at `count` moments from `start` every
`step` seconds, python3-sgp4 propagates the set (TEME frame). The state is
then turned topocentric here, written independently of the kit: Earth-fixed
axes by the IAU 1982 Greenwich mean sidereal time of the UTC moment (no polar
motion, no UT1), the velocity relative to the rotating Earth (omega x r
taken off), each station on the WGS-84 ellipsoid at its height; azimuth and
elevation in the horizon of the geodetic normal; the range rate from that
velocity; the sub-point geodetic by Bowring's formula with two refinements.

Usage: sgp4_topocentric.py TLEFILE "YYYY-MM-DD hh:mm:ss" STEP_S COUNT LON,LAT,HEIGHT_M...
Prints one line per set, moment and station:
  set_index station_index jd minutes_since_epoch error
  rx ry rz vx vy vz (TEME km, km/s) az_deg el_deg range_km range_rate_km_s
  sub_lat_deg sub_lon_deg height_km
(all on one line, separated by blanks; after an error only the first five).
Exit status 3 when the sgp4 module is missing.
"""
import math
import sys

try:
    from sgp4.api import Satrec, jday
except ImportError:
    print("python3-sgp4 is not installed", file=sys.stderr)
    sys.exit(3)

A = 6378.137
F = 1 / 298.257223563
E2 = F * (2 - F)
B = A * (1 - F)
EP2 = E2 / (1 - E2)
OMEGA = 7.292115146706979e-5


def gmst_rad(jd_ut1):
    t = (jd_ut1 - 2451545.0) / 36525.0
    seconds = (67310.54841 + (876600.0 * 3600 + 8640184.812866) * t
               + 0.093104 * t * t - 6.2e-6 * t ** 3)
    return math.radians((seconds % 86400.0) / 240.0)


def station_ecef(lon, lat, height_m):
    phi, lam = math.radians(lat), math.radians(lon)
    n = A / math.sqrt(1 - E2 * math.sin(phi) ** 2)
    h = height_m / 1000.0
    return ((n + h) * math.cos(phi) * math.cos(lam), (n + h) * math.cos(phi) * math.sin(lam),
            (n * (1 - E2) + h) * math.sin(phi))


def geodetic(x, y, z):
    p = math.hypot(x, y)
    lon = math.atan2(y, x)
    # Bowring (1976): parametric latitude first, then refined.
    beta = math.atan2(z * A, p * B)
    for _ in range(3):
        phi = math.atan2(z + EP2 * B * math.sin(beta) ** 3, p - E2 * A * math.cos(beta) ** 3)
        beta = math.atan2((1 - F) * math.sin(phi), math.cos(phi))
    n = A / math.sqrt(1 - E2 * math.sin(phi) ** 2)
    if abs(math.cos(phi)) > 0.1:
        h = p / math.cos(phi) - n
    else:
        h = z / math.sin(phi) - n * (1 - E2)
    return math.degrees(phi), math.degrees(lon), h


def sight(r, v, jd, station):
    lon, lat, height_m = station
    g = gmst_rad(jd)
    c, s = math.cos(g), math.sin(g)
    x, y, z = c * r[0] + s * r[1], -s * r[0] + c * r[1], r[2]
    vx = c * v[0] + s * v[1] + OMEGA * y
    vy = -s * v[0] + c * v[1] - OMEGA * x
    vz = v[2]
    sx, sy, sz = station_ecef(lon, lat, height_m)
    dx, dy, dz = x - sx, y - sy, z - sz
    phi, lam = math.radians(lat), math.radians(lon)
    east = -math.sin(lam) * dx + math.cos(lam) * dy
    north = (-math.sin(phi) * math.cos(lam) * dx - math.sin(phi) * math.sin(lam) * dy
             + math.cos(phi) * dz)
    up = math.cos(phi) * math.cos(lam) * dx + math.cos(phi) * math.sin(lam) * dy + math.sin(phi) * dz
    rng = math.sqrt(dx * dx + dy * dy + dz * dz)
    az = math.degrees(math.atan2(east, north)) % 360.0
    el = math.degrees(math.asin(up / rng))
    rate = (dx * vx + dy * vy + dz * vz) / rng
    return (az, el, rng, rate) + geodetic(x, y, z)


def main():
    path, start, step, count = sys.argv[1], sys.argv[2], float(sys.argv[3]), int(sys.argv[4])
    stations = [tuple(float(f) for f in arg.split(",")) for arg in sys.argv[5:]]
    lines = [l.rstrip("\r\n") for l in open(path)]
    sets = []
    for i in range(0, len(lines) - 2, 3):
        sets.append(Satrec.twoline2rv(lines[i + 1], lines[i + 2]))
    date, time = start.split()
    y, mo, d = (int(v) for v in date.split("-"))
    h, mi, s = (int(v) for v in time.split(":"))
    jd0, fr0 = jday(y, mo, d, h, mi, s)
    for k, sat in enumerate(sets):
        for n in range(count):
            fr = fr0 + n * step / 86400.0
            minutes = ((jd0 - sat.jdsatepoch) + (fr - sat.jdsatepochF)) * 1440.0
            err, r, v = sat.sgp4_tsince(minutes)
            for j, station in enumerate(stations):
                head = f"{k} {j} {jd0 + fr!r} {minutes!r} {err}"
                if err:
                    print(head)
                    continue
                seen = sight(r, v, jd0 + fr, station)
                print(head, " ".join(repr(q) for q in tuple(r) + tuple(v) + seen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
