#!/usr/bin/python3
"""OMM files made and read by python3-sgp4, an outside check of the converter.

  omm_twins.py twins TLEFILE OUTDIR
      reads a bulletin of name lines and two-line sets with sgp4's Satrec and
      writes the sets as OMM with sgp4.exporter.export_omm: OUTDIR/sets.csv,
      sets.xml (CCSDS NDM/XML layout) and sets.json (a list of objects), and
      the same sets as sgp4.exporter.export_tle writes them, their two-line
      twins, as OUTDIR/sets.tle (name line, line 1, line 2). (A bulletin may
      pad columns with zeros where the standard form has blanks; the twin
      has the standard form.)
  omm_twins.py samples OUTDIR
      copies the sample OMM files that ship with python3-sgp4 into OUTDIR.
  omm_twins.py values OMMFILE
      reads the OMM file with sgp4.omm (CSV or XML by content, JSON with the
      json module) and sgp4.omm.initialize, and prints for every set one line
      of tab-separated values: name, epoch as YYDDD.DDDDDDDD, inclination,
      RA of node, eccentricity, argument of perigee, mean anomaly (degrees),
      mean motion (rev/day), MEAN_MOTION_DOT (rev/day^2), revolution number.
Exit status 3 when the sgp4 module is missing.
"""
import csv
import io
import json
import math
import os
import shutil
import sys
import xml.etree.ElementTree as ET

try:
    import sgp4
    from sgp4 import exporter, omm
    from sgp4.api import Satrec
except ImportError:
    print("python3-sgp4 is not installed", file=sys.stderr)
    sys.exit(3)

FIELDS = ["OBJECT_NAME", "OBJECT_ID", "EPOCH", "MEAN_MOTION", "ECCENTRICITY", "INCLINATION",
          "RA_OF_ASC_NODE", "ARG_OF_PERICENTER", "MEAN_ANOMALY", "EPHEMERIS_TYPE",
          "CLASSIFICATION_TYPE", "NORAD_CAT_ID", "ELEMENT_SET_NO", "REV_AT_EPOCH", "BSTAR",
          "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"]
METADATA = FIELDS[:2] + ["CENTER_NAME", "REF_FRAME", "TIME_SYSTEM", "MEAN_ELEMENT_THEORY"]
MEAN_ELEMENTS = FIELDS[2:9]
TLE_PARAMETERS = FIELDS[9:]


def read_bulletin(path):
    with open(path, encoding="latin-1", newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    sets = []
    for i in range(len(lines) - 2):
        name, one, two = lines[i], lines[i + 1], lines[i + 2]
        if one.startswith("1 ") and two.startswith("2 ") and not name.startswith(("1 ", "2 ")):
            sets.append((name, one, two))
    return sets


def export(name, one, two):
    sat = Satrec.twoline2rv(one, two)
    if not sat.intldesg.strip():
        sat.intldesg = "00001A"  # export_omm needs one to build OBJECT_ID
    fields = exporter.export_omm(sat, name)
    return fields


def twins(tle_path, out_dir):
    records, kept = [], []
    for name, one, two in read_bulletin(tle_path):
        try:
            records.append(export(name, one, two))
            one, two = exporter.export_tle(Satrec.twoline2rv(one, two))
        except (ValueError, IndexError):
            continue
        kept.append((name, one, two))
    with open(os.path.join(out_dir, "sets.tle"), "w", encoding="latin-1", newline="") as f:
        for name, one, two in kept:
            f.write(name + "\r\n" + one + "\r\n" + two + "\r\n")
    with open(os.path.join(out_dir, "sets.csv"), "w", encoding="utf-8", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=FIELDS, extrasaction="ignore")
        writer.writeheader()
        writer.writerows(records)
    with open(os.path.join(out_dir, "sets.json"), "w", encoding="utf-8") as f:
        json.dump([{k: r[k] for k in FIELDS} for r in records], f, indent=1)
    ndm = ET.Element("ndm")
    for r in records:
        segment = ET.SubElement(ET.SubElement(ET.SubElement(ndm, "omm", version="2.0"), "body"),
                                "segment")
        metadata = ET.SubElement(segment, "metadata")
        data = ET.SubElement(segment, "data")
        for group, names in ((metadata, METADATA), (ET.SubElement(data, "meanElements"),
                             MEAN_ELEMENTS), (ET.SubElement(data, "tleParameters"),
                             TLE_PARAMETERS)):
            for key in names:
                ET.SubElement(group, key).text = str(r[key])
    ET.ElementTree(ndm).write(os.path.join(out_dir, "sets.xml"), encoding="UTF-8",
                              xml_declaration=True)
    print(len(records))


def samples(out_dir):
    here = os.path.dirname(sgp4.__file__)
    for name in ("sample_omm.csv", "sample_omm.xml"):
        shutil.copy(os.path.join(here, name), os.path.join(out_dir, name))


def values(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.lstrip()[:1]
    if start == "<":
        records = list(omm.parse_xml(io.StringIO(text)))
    elif start in "[{":
        doc = json.loads(text)
        records = doc if isinstance(doc, list) else [doc]
    else:
        records = list(omm.parse_csv(io.StringIO(text)))
    for fields in records:
        sat = Satrec()
        omm.initialize(sat, fields)
        deg = 180.0 / math.pi
        xpdotp = 1440.0 / (2.0 * math.pi)
        epoch = "%02d%012.8f" % (sat.epochyr % 100, sat.epochdays)
        row = [fields["OBJECT_NAME"], epoch, repr(sat.inclo * deg), repr(sat.nodeo * deg),
               repr(sat.ecco), repr(sat.argpo * deg), repr(sat.mo * deg),
               repr(sat.no_kozai * xpdotp), repr(sat.ndot * xpdotp * 1440.0), str(sat.revnum)]
        print("\t".join(row))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "twins":
        twins(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "samples":
        samples(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "values":
        values(sys.argv[2])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
