#!/usr/bin/python3
"""How exact is zelkomp? Its look angles, range and sub-satellite point against
an SGP4 propagation (python3-sgp4) of the same two-line element sets.

For each orbit class (low, medium, high-eccentricity, geostationary) a spread
of sets is taken from the bulletins given; each set is turned into a data set
file by bahnkonv, and for each age of the elements (days after the epoch) the
moments inside passes above the station (SGP4 elevation 10 degrees or more)
are looked up within the day that follows. At each such moment zelkomp runs
under a frozen clock (faketime) and is compared with SGP4:

  look     angle between the two look directions, degrees
  range    range error, percent of the SGP4 range
  ssp      distance between the sub-satellite points, km (SGP4's geodetic)

The SGP4 position (TEME) is turned Earth-fixed with the IAU 1982 mean
sidereal time and the station stands on the WGS84 ellipsoid at height 0, by
tests/tools/sgp4_look_angles.py, the suite's own reference.

With --modell sgp4 the station file says BAHNMODELL: SGP4, and the tracker
computes with SGP4 itself: what remains is the rounding of the printed values,
so the table then shows a digit or two more.

Usage:
  accuracy.py [--zelkomp PATH] [--bahnkonv PATH] [--per-class N] [--station LON LAT]
              [--modell zelkora|sgp4] BULLETIN.tle...
"""
import argparse
import math
import os
import statistics
import subprocess
import sys
import tempfile
from datetime import datetime, timedelta, timezone

try:
    from sgp4.api import Satrec, jday
except ImportError:
    sys.exit("python3-sgp4 is missing (Debian package python3-sgp4); run with /usr/bin/python3")

# The test suite's SGP4 look angles: TEME to Earth-fixed, WGS84 station.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "tools"))
import sgp4_look_angles  # noqa: E402

AGES_DAYS = [0.25, 1, 3, 7, 14, 30]
CLASSES = ["low", "medium", "high-ecc", "geostationary"]
MIN_ELEVATION = 10.0
WGS84_A = 6378.137
WGS84_F = 1 / 298.257223563


def orbit_class(sat):
    n = sat.no_kozai * 1440 / (2 * math.pi)  # revolutions per day
    e = sat.ecco
    if e >= 0.25:
        return "high-ecc"
    if 0.98 <= n <= 1.02 and e < 0.01 and math.degrees(sat.inclo) < 10:
        return "geostationary"
    if e < 0.25 and n >= 6.4:
        return "low"
    if e < 0.25 and 1.1 <= n < 6.4:
        return "medium"
    return None


def read_bulletins(paths):
    sets = []
    for path in paths:
        lines = [l.rstrip("\r\n") for l in open(path, encoding="latin-1")]
        for i in range(len(lines) - 2):
            if lines[i + 1].startswith("1 ") and lines[i + 2].startswith("2 "):
                name = lines[i].strip()
                if not name or name.startswith(("1 ", "2 ")):
                    continue
                sat = Satrec.twoline2rv(lines[i + 1], lines[i + 2])
                sets.append((name, lines[i + 1], lines[i + 2], sat))
    return sets


def geodetic_of_ecef(x, y, z):
    e2 = WGS84_F * (2 - WGS84_F)
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - e2))
    for _ in range(6):
        n = WGS84_A / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1 - e2 * n / (n + h)))
    return math.degrees(lon), math.degrees(lat)


def sgp4_view(sat, moment, lon, lat):
    """(azimuth, elevation, range km, sub-point lon, lat) at a UTC datetime, or None."""
    jd, fr = jday(moment.year, moment.month, moment.day, moment.hour, moment.minute,
                  moment.second + moment.microsecond / 1e6)
    seen = sgp4_look_angles.look(sat, jd, fr, lon, lat)
    if seen is None:
        return None
    az, el, rng, position = seen
    sub_lon, sub_lat = geodetic_of_ecef(*position)
    return az, el, rng, sub_lon, sub_lat


def epoch_datetime(sat):
    return (datetime(2000 + sat.epochyr if sat.epochyr < 57 else 1900 + sat.epochyr, 1, 1,
                     tzinfo=timezone.utc) + timedelta(days=sat.epochdays - 1))


def pass_moments(sat, start, lon, lat, cls):
    """Up to two moments inside passes above the station in the day after `start`."""
    if cls == "geostationary":
        view = sgp4_view(sat, start, lon, lat)
        return [start] if view and view[1] >= MIN_ELEVATION else []
    step = timedelta(minutes=1 if cls == "low" else 5)
    passes, current = [], []
    t = start
    while t < start + timedelta(days=1):
        view = sgp4_view(sat, t, lon, lat)
        if view and view[1] >= MIN_ELEVATION:
            current.append(t)
        elif current:
            passes.append(current)
            current = []
        t += step
    if current:
        passes.append(current)
    # The middle of the first and of the last pass: the high part of each.
    chosen = [p[len(p) // 2] for p in (passes[:1] + passes[-1:] if len(passes) > 1 else passes)]
    return chosen


def convert(bahnkonv, work, name, line1, line2):
    """The data set file bahnkonv writes for one set, as text, or None."""
    for f in os.listdir(work):
        os.remove(os.path.join(work, f))
    with open(os.path.join(work, "s.tle"), "w", encoding="latin-1", newline="") as f:
        f.write(f"{name}\r\n{line1}\r\n{line2}\r\n")
    subprocess.run([bahnkonv, "s.tle"], cwd=work, capture_output=True, check=False)
    made = [f for f in os.listdir(work) if f.upper().endswith(".SAT")]
    if len(made) != 1:
        return None
    with open(os.path.join(work, made[0]), "rb") as f:
        return f.read()


def set_up_station(work, data_set, lon, lat, model="zelkora"):
    """`work` holds only the data set file and a station file for (lon, lat) on UTC,
    with BAHNMODELL: SGP4 when `model` is "sgp4" (the kit's own model otherwise)."""
    for f in os.listdir(work):
        os.remove(os.path.join(work, f))
    with open(os.path.join(work, "SET.SAT"), "wb") as f:
        f.write(data_set)
    station = f"LAENGE: {lon}\r\nBREITE: {lat}\r\nZEITZONE: 0\r\n"
    if model == "sgp4":
        station += "BAHNMODELL: SGP4\r\n"
    with open(os.path.join(work, "SAT.DAT"), "wb") as f:
        f.write(station.encode())


def zelkomp_view(zelkomp, work, moment):
    """zelkomp's report at `moment`: (azimuth, elevation, range km, sub-point lon, lat),
    or None where it ends with status 1 and says why (SGP4 mode: no position)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TZ": "UTC", "LC_ALL": "C"}
    for _ in range(3):  # the faketime wrapper's own semaphore can clash on a busy machine
        run = subprocess.run(["faketime", "-f", moment.strftime("%Y-%m-%d %H:%M:%S"), zelkomp,
                              "1"], cwd=work, env=env, capture_output=True, check=False)
        if not run.stderr.startswith(b"faketime: "):
            break
    if run.returncode == 1 and b"Keine Position von " in run.stderr:
        return None
    if run.returncode != 0:
        sys.exit(f"zelkomp at {moment}: status {run.returncode}: "
                 f"{run.stderr.decode('cp437', 'replace').strip()}")
    out = run.stdout.decode("cp437")
    values = {}
    for line in out.splitlines():
        if " = " in line:
            key, value = line.split(" = ", 1)
            values[key.strip()] = value
    lon = float(values["SSP-Länge"].split()[0])
    if "West" in values["SSP-Länge"]:
        lon = -lon
    lat = float(values["SSP-Breite"].split()[0])
    if "Süd" in values["SSP-Breite"]:
        lat = -lat
    return (float(values["Azimut"].split()[0]), float(values["Elevation"].split()[0]),
            float(values["Entfernung"].split()[0]), lon, lat)


def look_angle(az1, el1, az2, el2):
    def unit(az, el):
        a, e = math.radians(az), math.radians(el)
        return (math.cos(e) * math.sin(a), math.cos(e) * math.cos(a), math.sin(e))
    u, v = unit(az1, el1), unit(az2, el2)
    dot = max(-1.0, min(1.0, sum(p * q for p, q in zip(u, v))))
    return math.degrees(math.acos(dot))


def ground_km(lon1, lat1, lon2, lat2):
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dl = math.radians(lon2 - lon1)
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return 6371.0 * math.acos(max(-1.0, min(1.0, c)))


def p95(values):
    s = sorted(values)
    return s[min(len(s) - 1, math.ceil(0.95 * len(s)) - 1)]


def argument_parser(program, per_class):
    """The options of the comparisons: the program under test and bahnkonv (the
    built ones by default), sets per class, the station and the bulletins."""
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap = argparse.ArgumentParser()
    ap.add_argument("--" + program.replace("_", "-"),
                    default=os.path.join(root, "build/bin", program))
    ap.add_argument("--bahnkonv", default=os.path.join(root, "build/bin/bahnkonv"))
    ap.add_argument("--per-class", type=int, default=per_class)
    ap.add_argument("--station", nargs=2, type=float, default=[10.0, 53.5], metavar=("LON", "LAT"))
    ap.add_argument("--modell", choices=["zelkora", "sgp4"], default="zelkora",
                    help="the station file's BAHNMODELL (default: the kit's own model)")
    ap.add_argument("bulletins", nargs="+")
    return ap


def sets_by_class(paths):
    """The sets of the bulletins by orbit class, each satellite once."""
    by_class = {c: [] for c in CLASSES}
    seen = set()
    for entry in read_bulletins(paths):
        cls = orbit_class(entry[3])
        key = entry[1][2:7]
        if cls and key not in seen:
            seen.add(key)
            by_class[cls].append(entry)
    return by_class


def main():
    a = argument_parser("zelkomp", 24).parse_args()
    lon, lat = a.station
    zelkomp, bahnkonv = os.path.abspath(a.zelkomp), os.path.abspath(a.bahnkonv)
    by_class = sets_by_class(a.bulletins)
    results = {(c, age): [] for c in CLASSES for age in AGES_DAYS}
    failed = 0  # moments SGP4 (python3-sgp4) placed but zelkomp did not
    with tempfile.TemporaryDirectory() as work:
        for cls in CLASSES:
            pool = sorted(by_class[cls], key=lambda s: s[1][2:7])
            if cls == "geostationary":  # only those the station sees
                pool = [s for s in pool
                        if (sgp4_view(s[3], epoch_datetime(s[3]), lon, lat) or (0, -90))[1]
                        >= MIN_ELEVATION]
            stride = max(1, len(pool) // a.per_class)
            for name, line1, line2, sat in pool[::stride][:a.per_class]:
                data_set = convert(bahnkonv, work, name, line1, line2)
                if data_set is None:
                    continue
                set_up_station(work, data_set, lon, lat, a.modell)
                epoch = epoch_datetime(sat).replace(microsecond=0)
                for age in AGES_DAYS:
                    for moment in pass_moments(sat, epoch + timedelta(days=age), lon, lat, cls):
                        ref = sgp4_view(sat, moment, lon, lat)
                        if ref is None:
                            continue
                        got = zelkomp_view(zelkomp, work, moment)
                        if got is None:
                            failed += 1
                            continue
                        results[(cls, age)].append(
                            (look_angle(got[0], got[1], ref[0], ref[1]),
                             100 * abs(got[2] - ref[2]) / ref[2],
                             ground_km(got[3], got[4], ref[3], ref[4])))

    sgp4_mode = a.modell == "sgp4"
    print(f"station {lon} E {lat} N (WGS84), moments with SGP4 elevation >= {MIN_ELEVATION:g} deg"
          + (", zelkomp with BAHNMODELL: SGP4" if sgp4_mode else ""))
    # In SGP4 mode only the report's rounding is left: finer columns for it.
    look_f, range_f, ssp_f, w = (".3f", ".3f", ".2f", 1) if sgp4_mode else (".2f", ".2f", ".0f", 0)
    print(f"{'class':<14}{'age d':>6}{'n':>5}  {'look deg':>{15 + 2 * w}}  "
          f"{'range %':>{13 + 2 * w}}  {'ssp km':>{13 + 2 * w}}")
    print(f"{'':<25}  {'median   p95':>{15 + 2 * w}}  {'median  p95':>{13 + 2 * w}}  "
          f"{'median  p95':>{13 + 2 * w}}")
    for cls in CLASSES:
        for age in AGES_DAYS:
            r = results[(cls, age)]
            if not r:
                print(f"{cls:<14}{age:>6g}{0:>5}")
                continue
            cols = list(zip(*r))
            print(f"{cls:<14}{age:>6g}{len(r):>5}  "
                  f"{statistics.median(cols[0]):>{7 + w}{look_f}} {p95(cols[0]):>{7 + w}{look_f}}  "
                  f"{statistics.median(cols[1]):>{6 + w}{range_f}} {p95(cols[1]):>{6 + w}{range_f}}  "
                  f"{statistics.median(cols[2]):>{6 + w}{ssp_f}} {p95(cols[2]):>{6 + w}{ssp_f}}")
    if failed:
        print(f"{failed} moments without a position from zelkomp (status 1)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
