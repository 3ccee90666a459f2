#!/usr/bin/python3
"""Independent reference for the tracker's position report.

Written from the description of the formulas, in plain Python floats (64-bit),
not from the tracker's code. It prints the report for one element set, one
station and one local clock reading, and warns on stderr when a printed value
lies so close to a rounding boundary (or the eclipse test so close to its
limit) that the 80-bit tracker might print the neighbour.

Usage:
  zelkomp_reference.py [--set FILE.SAT] [--station LON LAT TZ] --clock "YYYY-MM-DD hh:mm:ss[.cc]"
Without --set the built-in set is used; without --station 10.0 53.5 -1.
"""
import argparse
import math
import sys

DEG = 0.0174532925199327
HALF_PI = 1.5707963267948966192
# Greenwich mean sidereal angle at day number 0 (30 December 1899, 0:00 UT) and its
# daily rate: the IAU 1982 mean sidereal time fitted on the day-number scale.
SIDEREAL_OFFSET = 98.2138
SIDEREAL_RATE = 360.985647332099
NOTICE = "(c) Zelkora-Projekt, MIT-Lizenz"

BUILTIN = dict(name="Velka Oscar 13", epoch=91053.11379, incl=56.83, raan=109.09, ecc=0.7128,
               argp=247.86, ma=26.43, n=2.09704, decay=-0.0000013, rev=2061,
               aa=157.869, da=52.896)

# Sun constants for day 0.0 of each year: mean longitude, mean anomaly,
# eccentricity of the Earth's orbit, obliquity, Greenwich sidereal angle.
SUN_ROWS = {
    1987: (279.1282, 356.41766, 0.0167146, 23.4435, 99.12766),
    1988: (278.8911, 356.16176, 0.0167142, 23.44333, 98.89041),
    1989: (279.63952, 356.89147, 0.0167137, 23.44288, 99.6387),
    1990: (279.40202, 356.63557, 0.0167133, 23.44218, 99.40109),
    1991: (279.16409, 356.37968, 0.0167129, 23.4413, 99.16309),
    1992: (278.92566, 356.12378, 0.0167125, 23.44033, 98.92463),
    1993: (279.67233, 356.85349, 0.0167121, 23.43935, 99.67131),
    1994: (279.43286, 356.59759, 0.0167116, 23.43847, 99.43189),
    1995: (279.19296, 356.3417, 0.0167112, 23.43777, 99.19208),
    1996: (278.95277, 356.0858, 0.0167108, 23.43732, 98.95201),
    1997: (279.69811, 356.81551, 0.0167104, 23.43714, 99.69747),
    1998: (279.45787, 356.55962, 0.01671, 23.43725, 99.45734),
    1999: (279.21786, 356.30372, 0.0167095, 23.43762, 99.21743),
    2000: (278.97823, 356.04783, 0.0167091, 23.43819, 98.97787),
}

warnings = []
# Margin for the sun-dependent outputs: wider for years whose row is computed,
# since the tracker's own solar formulas may differ from these in the last digits.
sun_margin = [1e-6]


def computed_sun_row(year):
    """A year's row from the low-precision solar formulas referred to J2000
    (mean longitude, mean anomaly, eccentricity, obliquity and Greenwich mean
    sidereal angle at 0:00 UTC of 31 December of the year before)."""
    y = year - 1
    jd = 367 * y - (7 * (y + (12 + 9) // 12)) // 4 + (275 * 12) // 9 + 31 + 1721013.5
    d = jd - 2451545.0
    t = d / 36525.0
    return ((280.460 + 0.9856474 * d) % 360, (357.528 + 0.9856003 * d) % 360,
            0.016708634 - 0.000042037 * t, 23.439291 - 0.0130042 * t,
            (280.46061837 + 360.98564736629 * d) % 360)


def near_boundary(label, x, decimals, margin=1e-6):
    """Warn when x is within margin of a value halfway between two printed steps."""
    scaled = x * 10 ** decimals
    frac = scaled - math.floor(scaled)
    if abs(frac - 0.5) * 10 ** -decimals < margin:
        warnings.append(f"{label} = {x!r} is close to a rounding boundary")


def round_step(x, decimals):
    # Python's round() goes half to even on the binary value, as the tracker does.
    return round(x * 10 ** decimals) / 10 ** decimals


def fmt(x, decimals):
    text = f"{round_step(x, decimals):.{decimals}f}"
    if text.startswith("-") and float(text) == 0:
        text = text[1:]
    return text


def rect_to_polar(x, y):
    r = math.sqrt(x * x + y * y)
    if x == 0:
        return (90.0 if y >= 0 else -90.0), r
    a = math.atan(y / x) / DEG
    if x < 0:
        a = a + 180 if y > 0 else a - 180
    return a, r


def arc_sin(x):
    return math.atan(x / (math.sqrt(1 - x * x) + 1e-18))


def arc_cos(x):
    return HALF_PI - arc_sin(x)


def frac(x):
    return x - math.trunc(x)


def is_leap(y):
    return y % 4 == 0


CUM = [0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334]


def day_of_year(clock, tz):
    y, mo, d, h, mi, s, hs = clock
    f = h / 24 + mi / 1440 + s / 86400 + hs / 8640000
    doy = CUM[mo] + d + f + tz / 24
    if mo > 2 and is_leap(y):
        doy += 1
    return doy


def day_number(clock, tz):
    y = clock[0]
    return 365 * (y - 1900) + (y - 1900 + 3) // 4 + day_of_year(clock, tz)


def perigee_day_number(s):
    yy = round(s["epoch"]) // 1000
    if yy < 80:
        yy += 100
    d = frac(s["epoch"] / 1000) * 1000
    return 365 * yy + (yy + 3) // 4 + d - s["ma"] / (s["n"] * 360)


def month_length(y, m):
    if m == 2:
        return 29 if is_leap(y) else 28
    return 30 if m in (4, 6, 9, 11) else 31


def utc_date(clock, tz):
    y, mo, d, h = clock[0], clock[1], clock[2], clock[3] + tz
    while h < 0:
        h += 24
        d -= 1
        if d == 0:
            mo -= 1
            if mo == 0:
                mo, y = 12, y - 1
            d = month_length(y, mo)
    while h > 23:
        h -= 24
        d += 1
        if d > month_length(y, mo):
            d, mo = 1, mo + 1
            if mo == 13:
                mo, y = 1, y + 1
    return y, mo, d, h


def derive_attitude(alon, alat, s):
    i, node, w0 = s["incl"], s["raan"], s["argp"]
    k = 450 - w0 - alon
    dec = arc_sin(math.cos(i * DEG) * math.sin(alat * DEG)
                  + math.sin(i * DEG) * math.cos(alat * DEG) * math.cos(k * DEG))
    w = arc_cos((math.sin(alat * DEG) - math.cos(i * DEG) * math.sin(dec))
                / (math.sin(i * DEG) * math.cos(dec))) / DEG
    if math.sin(k * DEG) < 0:
        w = 360 - w
    return w + node - 90, dec / DEG


def squint(az, el, lat, lon, D, aa, da):
    if aa == 0 and da == 0:
        return None
    dt = arc_sin(math.sin(el * DEG) * math.sin(lat * DEG)
                 + math.cos(el * DEG) * math.cos(lat * DEG) * math.cos(az * DEG))
    H = arc_cos((math.sin(el * DEG) - math.sin(lat * DEG) * math.sin(dt))
                / (math.cos(lat * DEG) * math.cos(dt))) / DEG
    if az < 180:
        H = 360 - H
    S = SIDEREAL_OFFSET + 360 + (SIDEREAL_RATE - 360) * math.trunc(D) \
        + SIDEREAL_RATE * frac(D) + lon
    at = S - H
    sq = arc_cos(math.sin(da * DEG) * math.sin(dt)
                 + math.cos(da * DEG) * math.cos(dt) * math.cos((aa - at) * DEG)) / DEG
    near_boundary("squint", sq, 0)
    return round(sq)


def position(s, lon, lat, D):
    o = {}
    P = perigee_day_number(s)
    t = D - P
    o["velka"] = math.trunc(D - 28451)
    n = s["n"] + s["decay"] * t
    a = math.exp(-2 / 3 * math.log(n)) * 42220 / 6378.145
    e = s["ecc"]
    ci = math.cos(s["incl"] * DEG)
    q = math.exp(3.5 * math.log(a)) * (1 - e * e) ** 2
    node_rate = -9.9999999999 * ci / q
    perigee_rate = (25 * ci * ci - 5) / q
    node = s["raan"] + node_rate * t
    argp = s["argp"] + perigee_rate * t
    lam_node = node - SIDEREAL_OFFSET - D * SIDEREAL_RATE - lon
    M = n * 6.28318531 * t
    E = M
    while True:
        dE = (M - E + e * math.sin(E)) / (1 - e * math.cos(E))
        E += dE
        if abs(dE) < 1e-10:
            break
    nu, rho1 = rect_to_polar(math.cos(E) - e, math.sqrt(1 - e * e) * math.sin(E))
    r = a * rho1
    u = (nu + argp) * DEG
    x = r * math.cos(u)
    yo = r * math.sin(u)
    z = yo * math.sin(s["incl"] * DEG)
    y = yo * ci
    alpha, rho = rect_to_polar(x, y)
    dlam = alpha + lam_node
    sub_lon = dlam + lon
    dl = dlam * DEG
    phr = lat * DEG
    ye = rho * math.sin(dl)
    X = rho * math.cos(dl) - math.cos(phr)
    Z = z - math.sin(phr)
    theta, d = rect_to_polar(X, Z)
    beta = (theta - lat + 90) * DEG
    h = d * math.sin(beta)
    m = d * math.cos(beta)
    gamma, g = rect_to_polar(m, ye)
    az = 180 - gamma
    el, _ = rect_to_polar(g, h)
    near_boundary("azimuth", az, 1)
    near_boundary("elevation", el, 1)
    o["az"], o["el"] = round_step(az, 1), round_step(el, 1)
    f = M / 6.28318531
    # orbits from perigee to perigee: before the epoch's perigee the count goes down
    near_boundary("phase", (f - math.floor(f)) * 256, 1)
    o["phase"] = round((f - math.floor(f)) * 2560) / 10
    o["orbit"] = s["rev"] + math.floor(f)
    o["squint"] = squint(az, el, lat, lon, D, s["aa"], s["da"])
    sub_lon = 360 * frac(sub_lon / 360)
    if sub_lon < -180:
        sub_lon += 360
    elif sub_lon > 180:
        sub_lon -= 360
    near_boundary("sub-satellite longitude", sub_lon, 2)
    o["sublon"] = round_step(sub_lon, 2)
    sublat, r2 = rect_to_polar(rho, z)
    near_boundary("sub-satellite latitude", sublat, 2)
    o["sublat"] = round_step(sublat, 2)
    near_boundary("height", (r2 - 1) * 6378.145, 0)
    o["height"] = round((r2 - 1) * 6378.145)
    o["radius"] = r2
    elr = el * DEG
    rng = (math.sqrt(r2 * r2 - math.cos(elr) ** 2) - math.sin(elr)) * 6378.145
    near_boundary("range", rng, 0)
    o["range"] = round(rng)
    o["range_km"] = rng  # unrounded, for the range rate
    return o


def sun(o, t, year):
    o["sun_ra"] = o["sun_dec"] = o["sun_sid"] = 0.0
    if year in SUN_ROWS:
        L0, M0, e, eps, sid0 = SUN_ROWS[year]
    else:
        L0, M0, e, eps, sid0 = computed_sun_row(year)
        sun_margin[0] = 0.05
    Ms = M0 + 0.9856003 * t
    if Ms > 360:
        Ms -= 360
    Ls = L0 + 0.9856473 * t
    lam = Ls + (2 * e * math.sin(Ms * DEG) + 1.25 * e * e * math.sin(2 * Ms * DEG)) / DEG
    if lam > 360:
        lam -= 360
    if lam in (90, 270):
        ra = lam
    else:
        ra = math.atan(math.sin(lam * DEG) * math.cos(eps * DEG) / math.cos(lam * DEG)) / DEG
        if math.cos(lam * DEG) < 0:
            ra += 180
        elif ra < 0:
            ra += 360
    o["sun_ra"] = ra
    o["sun_dec"] = arc_sin(math.sin(lam * DEG) * math.sin(eps * DEG)) / DEG
    sid = sid0 + 0.9856473 * math.trunc(t) + 15.04107 * 24 * frac(t)
    if sid > 360:
        sid -= 360
    if sid > 360:
        sid -= 360
    o["sun_sid"] = sid


def eclipsed(o):
    H = o["sun_sid"] + 360 - o["sun_ra"]
    lat, lon, dec = o["sublat"], o["sublon"], o["sun_dec"]
    w = math.sin(dec * DEG) * math.sin(lat * DEG) \
        + math.cos(dec * DEG) * math.cos(lat * DEG) * math.cos((H + lon) * DEG)
    psi = arc_cos(w) / DEG
    limit = 90 + arc_cos(1 / o["radius"]) / DEG
    if abs(psi - limit) < sun_margin[0]:
        warnings.append("eclipse test on its limit")
    return psi > limit


def illumination(o, s):
    w = math.sin(o["sun_dec"] * DEG) * math.sin(s["da"] * DEG) \
        + math.cos(o["sun_dec"] * DEG) * math.cos(s["da"] * DEG) \
        * math.cos((o["sun_ra"] - s["aa"]) * DEG)
    ill = math.cos(arc_sin(w))
    near_boundary("illumination %", ill * 100, 0, sun_margin[0])
    return round(ill * 100)


def report(s, lon, lat, tz, clock):
    D = day_number(clock, tz)
    o = position(s, lon, lat, D)
    y, mo, d, h = utc_date(clock, tz)
    lines = [f"Zelkora-Kompakt v1.3  {d}.{mo}.{y} {h}:{clock[4]:02d} UTC     {NOTICE}", "",
             f"Satellit {s['name']} am Velka-Tag {o['velka']}:", "",
             f"Azimut       = {fmt(o['az'], 1)} Grad",
             f"Elevation    = {fmt(o['el'], 1)} Grad",
             f"Anomalie     = {fmt(o['phase'], 1)} MA",
             f"Orbit        = {o['orbit']}",
             f"Entfernung   = {o['range']} km",
             f"Höhe         = {o['height']} km"]
    if o["sublon"] >= 0:
        lines.append(f"SSP-Länge    = {fmt(o['sublon'], 2)} Grad Ost")
    else:
        lines.append(f"SSP-Länge    = {fmt(-o['sublon'], 2)} Grad West")
    if o["sublat"] >= 0:
        lines.append(f"SSP-Breite   = {fmt(o['sublat'], 2)} Grad Nord")
    else:
        lines.append(f"SSP-Breite   = {fmt(-o['sublat'], 2)} Grad Süd")
    sun(o, day_of_year(clock, tz), clock[0])
    if eclipsed(o):
        lines.append("Illumination = Eklipse")
    elif s["aa"] != 0 or s["da"] != 0:
        lines.append(f"Illumination = {illumination(o, s)}%")
        lines.append(f"Squint       = {o['squint']}.0 Grad")
    lines.append("")
    return "\n".join(lines) + "\n"


def read_set(path):
    """A well-formed data set file: ten lines, then optional ALON/ALAT/AA/DA lines."""
    with open(path, encoding="cp437", newline="") as f:
        lines = [l.rstrip("\r\n") for l in f.read().replace("\r\n", "\n").split("\n") if l]
    values = [l.split(":", 1)[1].strip() for l in lines]
    s = dict(name=values[0], epoch=float(values[1]), incl=float(values[2]),
             raan=float(values[3]), ecc=float(values[4]), argp=float(values[5]),
             ma=float(values[6]), n=float(values[7]), decay=float(values[8]),
             rev=math.trunc(float(values[9])), aa=0.0, da=0.0)
    alon = alat = 0.0
    for line, value in zip(lines[10:], values[10:]):
        head = line[:3]
        if head == "ALO":
            alon = float(value)
        elif head == "ALA":
            alat = float(value)
        elif head == "AA:":
            s["aa"] = float(value)
        elif head == "DA:":
            s["da"] = float(value)
    if s["decay"] > 1:
        s["decay"] = 0.0
    if s["aa"] == 0 and s["da"] == 0 and (alon != 0 or alat != 0):
        s["aa"], s["da"] = derive_attitude(alon, alat, s)
    return s


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--set")
    p.add_argument("--station", nargs=3, type=float, default=[10.0, 53.5, -1])
    p.add_argument("--clock", required=True)
    a = p.parse_args()
    s = read_set(a.set) if a.set else BUILTIN
    date, time = a.clock.split()
    y, mo, d = (int(v) for v in date.split("-"))
    hms = time.split(":")
    sec = float(hms[2]) if len(hms) > 2 else 0.0
    clock = (y, mo, d, int(hms[0]), int(hms[1]), int(sec), round((sec - int(sec)) * 100))
    lon, lat, tz = a.station
    sys.stdout.write(report(s, lon, lat, int(tz), clock))
    for w in warnings:
        print("warning:", w, file=sys.stderr)
    return 1 if warnings else 0


if __name__ == "__main__":
    sys.exit(main())
