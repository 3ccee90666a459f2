#!/usr/bin/python3
"""The comparison for zelplan's speed: the passes of every set of a two-line
bulletin over a window, from one station, with skyfield's find_events (SGP4),
in one process, as a user's script would do it.

    skyfield_passes.py BULLETIN 'YYYY-MM-DD HH:MM:SS' HOURS [LON LAT]
"""
import sys

from skyfield.api import EarthSatellite, load, wgs84


def main():
    bulletin, start, hours = sys.argv[1], sys.argv[2], float(sys.argv[3])
    lon = float(sys.argv[4]) if len(sys.argv) > 4 else 10.0
    lat = float(sys.argv[5]) if len(sys.argv) > 5 else 53.5
    ts = load.timescale(builtin=True)
    date, clock = start.split()
    y, mo, d = (int(v) for v in date.split("-"))
    h, mi, s = (int(v) for v in clock.split(":"))
    t0 = ts.utc(y, mo, d, h, mi, s)
    t1 = ts.utc(y, mo, d, h + hours, mi, s)
    station = wgs84.latlon(lat, lon)
    lines = [line.rstrip("\n") for line in open(bulletin)]
    count = 0
    for i in range(0, len(lines) - 2, 3):
        sat = EarthSatellite(lines[i + 1], lines[i + 2], lines[i].strip(), ts)
        times, events = sat.find_events(station, t0, t1, altitude_degrees=0.0)
        for t, event in zip(times, events):
            if event == 0:
                count += 1
                print(sat.name, t.utc_iso())
    print(count, "Durchgänge", file=sys.stderr)


main()
