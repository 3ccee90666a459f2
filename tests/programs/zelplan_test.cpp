// zelplan run as a user runs it, each output form read back by a reader of
// its own: Python's csv, json and icalendar modules, cairo for the charts.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "planner/overview.hpp"
#include "planner/skychart.hpp"
#include "planner/times.hpp"
#include "tests/support/fault_injection.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/model/rangerate.hpp"
#include "tracker/plans/passes.hpp"
#include "tracker/station/loading.hpp"

namespace {

using testsupport::OutsideTool;
using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

const std::string from = "2018-01-21 00:00:00";
const std::vector<std::string> setFiles = {"ISS.SAT", "AO7.SAT", "GPS.SAT", "MOLNIYA.SAT",
                                           "METEOSAT.SAT"};

std::string fixturePath(const std::string& name) {
    return testsupport::sourcePath("tests/fixtures/tracker/passes/" + name);
}

// A station on the clock's zone (the runs are on UTC) and the five sets, in
// slots 1 to 5 in this order.
void setUpStation(const TempDir& dir) {
    std::string slots = "SLOTS: ";
    for (const std::string& file : setFiles) {
        dir.write(file, testsupport::readFile(fixturePath(file)));
        slots += file + (file == setFiles.back() ? "" : ", ");
    }
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n" + slots + "\r\n");
}

RunResult zelplan(const TempDir& dir, std::vector<std::string> args,
                  const std::string& locale = "C") {
    RunOptions options;
    options.args = std::move(args);
    options.env = {{"LC_ALL", locale}, {"TZ", "UTC"}};
    return testsupport::runProgram(testsupport::programPath("zelplan"), dir.path(), options);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The fields of a CSV record without quotes (the fixtures' names need none).
std::vector<std::string> fieldsOf(const std::string& record) {
    std::vector<std::string> fields;
    std::istringstream in(record);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    if (!record.empty() && record.back() == ',')
        fields.emplace_back();
    return fields;
}

// The CSV's records after its header, CR LF dropped.
std::vector<std::vector<std::string>> csvRecords(const std::string& csv) {
    std::vector<std::vector<std::string>> records;
    for (std::string line : linesOf(csv)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        records.push_back(fieldsOf(line));
    }
    if (!records.empty())
        records.erase(records.begin());
    return records;
}

// Runs a Python script (Debian's python3) in `dir`; its standard output.
RunResult python(const TempDir& dir, const std::string& script) {
    dir.write("check.py", script);
    RunOptions options;
    options.args = {"check.py"};
    return testsupport::runProgram(testsupport::toolPath(OutsideTool::python3Sgp4), dir.path(),
                                   options);
}

constexpr const char* usageLine =
    "Aufruf: zelplan [SLOT ...] [--von 'JJJJ-MM-TT HH:MM:SS'] [--stunden N] "
    "[--min-elevation GRAD] [--jetzt] [--csv | --json | --ics] [--himmel VERZEICHNIS] "
    "[--uebersicht DATEI.png]";

TEST(ZelplanArguments, ABadArgumentGetsOneLineNamingItThenTheUsageAndStatus2) {
    TempDir dir;
    setUpStation(dir);
    struct Case {
        std::vector<std::string> args;
        const char* named;  // what the first line must name
    };
    const std::vector<Case> cases = {
        {{"0"}, "\"0\""},
        {{"12"}, "\"12\""},
        {{"x"}, "\"x\""},
        {{"--stunden", "0"}, "\"0\""},
        {{"--stunden", "745"}, "\"745\""},
        {{"--stunden", "1.5"}, "\"1.5\""},
        {{"--stunden"}, "--stunden"},
        {{"--von", "2018-13-01 00:00:00"}, "2018-13-01"},
        {{"--von", "2018-02-29 00:00:00"}, "2018-02-29"},
        {{"--von", "2018-01-21"}, "2018-01-21"},
        {{"--von", "2080-01-01 00:00:00"}, "2080"},
        {{"--min-elevation", "91"}, "\"91\""},
        {{"--min-elevation", "hoch"}, "\"hoch\""},
        {{"--csv", "--json"}, "--json"},
        {{"--himmel"}, "--himmel"},
        {{"--csv=ja"}, "--csv"},
        {{"--farbe"}, "--farbe"},
        {{"--dateien", "1"}, "--dateien"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const RunResult r = zelplan(dir, c.args);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.out, "");
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_TRUE(lines[0].starts_with("zelplan: ")) << lines[0];
        EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
        EXPECT_EQ(lines[1], usageLine);
    }
}

TEST(ZelplanArguments, ASlotThatIsNotLoadedGetsOneLineAndStatus1) {
    TempDir dir;
    setUpStation(dir);
    const RunResult r = zelplan(dir, {"2", "7", "--von", from});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "zelplan: Platz 7 ist nicht belegt (belegt: 1 bis 5)\n");
}

TEST(ZelplanArguments, HelpAndVersionAnswerAsTheOtherProgramsDo) {
    TempDir dir;
    const RunResult help = zelplan(dir, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find(usageLine), std::string::npos);
    const RunResult version = zelplan(dir, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_TRUE(version.out.starts_with("zelplan (Zelkora-Kit) ")) << version.out;
}

// The CSV and the JSON of one run, read back by Python, must hold the same
// passes, each consistent in itself: times in the window or the pass in
// progress at the start, TCA between AOS and LOS, the duration LOS - AOS,
// sorted by AOS then slot, the special lines filled as documented.
TEST(ZelplanForms, CsvAndJsonReadBackByPythonHoldTheSamePasses) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::python3Sgp4);
    TempDir dir;
    setUpStation(dir);
    const RunResult csv = zelplan(dir, {"--von", from, "--stunden", "24", "--csv"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    EXPECT_EQ(csv.err, "");
    const RunResult json = zelplan(dir, {"--von", from, "--stunden", "24", "--json"});
    ASSERT_EQ(json.exitStatus, 0) << json.err;
    dir.write("plan.csv", csv.out);
    dir.write("plan.json", json.out);
    // Every record ends with CR LF, none holds a bare LF.
    std::size_t lf = 0;
    for (std::size_t i = 0; i < csv.out.size(); ++i)
        if (csv.out[i] == '\n') {
            ++lf;
            EXPECT_TRUE(i > 0 && csv.out[i - 1] == '\r');
        }
    const RunResult check = python(dir, R"PY(
import csv, json, datetime
rows = list(csv.DictReader(open("plan.csv", newline="", encoding="utf-8"), strict=True))
header = open("plan.csv", newline="", encoding="utf-8").readline().rstrip("\r\n")
assert header == "slot,satellit,kurzname,aufgang_utc,aufgang_az,hoechst_utc,hoechst_el,hoechst_az,untergang_utc,untergang_az,dauer_s,orbit,illumination,squint,anschlag,doppler_max_hz", header
objects = json.load(open("plan.json", encoding="utf-8"))
assert len(objects) == len(rows), (len(objects), len(rows))
def t(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ")
start = datetime.datetime(2018, 1, 21)
end = start + datetime.timedelta(hours=24)
passes = 0
last = None
for row, obj in zip(rows, objects):
    assert int(row["slot"]) == obj["slot"]
    assert row["satellit"] == obj["satellit"]
    assert row["kurzname"] == obj["kurzname"]
    for key in ("aufgang_utc", "hoechst_utc", "untergang_utc", "illumination", "anschlag", "doppler_max_hz"):
        value = obj[key]
        if value is None: value = ""
        elif value is True: value = "ja"
        elif value is False: value = "nein"
        assert row[key] == str(value), (key, row[key], value)
    for key in ("aufgang_az", "hoechst_el", "hoechst_az", "untergang_az", "squint"):
        assert (row[key] == "") == (obj[key] is None), key
        if row[key]:
            assert abs(float(row[key]) - obj[key]) < 1e-9, key
            assert row[key].split(".")[1].__len__() == 1, (key, row[key])
    if row["aufgang_utc"] and row["untergang_utc"]:
        passes += 1
        aos, tca, los = t(row["aufgang_utc"]), t(row["hoechst_utc"]), t(row["untergang_utc"])
        assert aos <= tca <= los
        assert int(row["dauer_s"]) == (los - aos).total_seconds() == obj["dauer_s"]
        assert aos < end and los >= start
        assert 0 <= float(row["aufgang_az"]) < 360 and 0 <= float(row["untergang_az"]) < 360
        assert float(row["hoechst_el"]) >= 0
        assert row["anschlag"] in ("ja", "nein")
        key = (aos, int(row["slot"]))
        assert last is None or last <= key, (last, key)
        last = key
    elif not row["hoechst_utc"]:
        assert all(row[k] == "" for k in row if k not in ("slot", "satellit", "kurzname")), row
        print("nie-auf", row["satellit"])
    else:
        assert row["aufgang_utc"] == row["untergang_utc"] == row["dauer_s"] == ""
        assert row["orbit"] and row["illumination"] and row["anschlag"]
        print("nie-unter", row["satellit"], row["hoechst_el"])
print("passes", passes)
)PY");
    ASSERT_EQ(check.exitStatus, 0) << check.err;
    EXPECT_EQ(lf, linesOf(csv.out).size());
    // Meteosat never sets from 53.5 N; every other set has passes that day.
    EXPECT_NE(check.out.find("nie-unter METEOSAT-10(MSG-3) 29."), std::string::npos) << check.out;
    EXPECT_EQ(check.out.find("nie-auf"), std::string::npos) << check.out;

    // The table shows the same number of lines, at most 80 columns each.
    const RunResult table = zelplan(dir, {"--von", from, "--stunden", "24"});
    ASSERT_EQ(table.exitStatus, 0);
    const std::vector<std::string> lines = linesOf(table.out);
    for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
    ASSERT_GE(lines.size(), 4u);
    EXPECT_TRUE(lines[3].starts_with("Satellit     Datum")) << lines[3];
    EXPECT_EQ(lines.size(), 4 + linesOf(csv.out).size() - 1 + 3);
}

tracker::UtcSecond secondOf(const std::string& iso) {
    std::string text = iso.substr(0, 19);
    text[10] = ' ';
    return *planner::parseUtcText(text);
}

// The frequency file for the five slots: ISS by its whole name (case and
// blanks differ), AO-7 by the part in parentheses, Molniya with an uplink
// only, Meteosat, and a GPS block that cannot be read (line 18).
const std::string frequencyFile =
    "; Frequenzen der Station\r\n"
    "SATELLIT: iss (zarya)\r\n"
    "DOWNLINK: 145.8000\r\n"
    "MODUS:    FM\r\n"
    "\r\n"
    "SATELLIT: AO-7\r\n"
    "DOWNLINK: 145.9500\r\n"
    "UPLINK:   432.1500\r\n"
    "INVERS:   JA\r\n"
    "\r\n"
    "SATELLIT: MOLNIYA1-29\r\n"
    "UPLINK:   435.0000\r\n"
    "\r\n"
    "SATELLIT: MSG-3\r\n"
    "DOWNLINK: 1691.0000\r\n"
    "\r\n"
    "SATELLIT: GPSBIIR-3(PRN11)\r\n"
    "DOWNLINK: 1575,42\r\n";

// Hz at the satellite by slot; 0: no downlink there.
constexpr long long downlinkBySlotHz[] = {0, 145800000, 145950000, 0, 0, 1691000000};

// The downlink's largest shift over the seconds first..last, scanned every
// second: -f v / c with v the difference of the tracker's unrounded range
// half a second either side, so that a shrinking range (approaching) is heard
// higher.
long double scannedShiftHz(const tracker::ElementSet& set, long double downlinkHz,
                           tracker::UtcSecond first, tracker::UtcSecond last) {
    auto rangeKm = [&](long double second) {
        return tracker::computeRangeRate(set, tracker::Station{}, second / 86400).rangeKm;
    };
    long double largest = 0;
    for (tracker::UtcSecond t = first; t <= last; ++t) {
        const long double t0 = static_cast<long double>(t);
        const long double vKmPerS = rangeKm(t0 + 0.5L) - rangeKm(t0 - 0.5L);
        const long double shift = -downlinkHz * vKmPerS / 299792.458L;
        if (std::fabs(shift) > std::fabs(largest))
            largest = shift;
    }
    return largest;
}

// With FUNK.DAT the CSV and the JSON carry doppler_max_hz last: the largest
// shift of the pass in whole Hz for a satellite with a downlink there, empty
// (null) for the others; every other field as without the file, whose column
// stays empty throughout. The unreadable block is one warning a run; the
// table, which shows no Doppler, does not read the file.
TEST(ZelplanForms, CsvAndJsonCarryTheLargestDopplerShiftOfADownlinkInFunkDat) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::python3Sgp4);
    TempDir dir;
    setUpStation(dir);
    const std::string start = "2018-01-21 18:00:00";
    const std::vector<std::string> span = {"--von", start, "--stunden", "12"};
    auto run = [&](const std::string& form) {
        std::vector<std::string> args = span;
        if (!form.empty())
            args.push_back(form);
        return zelplan(dir, args);
    };
    const RunResult plainCsv = run("--csv");
    const RunResult plainTable = run("");
    ASSERT_EQ(plainCsv.exitStatus, 0) << plainCsv.err;
    dir.write("FUNK.DAT", frequencyFile);
    const RunResult csv = run("--csv");
    const RunResult json = run("--json");
    const RunResult table = run("");
    for (const RunResult* r : {&csv, &json}) {
        ASSERT_EQ(r->exitStatus, 0) << r->err;
        const std::vector<std::string> warnings = linesOf(r->err);
        ASSERT_EQ(warnings.size(), 1u) << r->err;
        EXPECT_TRUE(warnings[0].starts_with("FUNK.DAT Zeile 18: DOWNLINK ")) << warnings[0];
    }
    EXPECT_EQ(table.out, plainTable.out);
    EXPECT_EQ(table.err, "");

    dir.write("plain.csv", plainCsv.out);
    dir.write("plan.csv", csv.out);
    dir.write("plan.json", json.out);
    const RunResult check = python(dir, R"PY(
import csv, json
def read(name):
    with open(name, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True))
plain, rows = read("plain.csv"), read("plan.csv")
assert rows[0][-1] == "doppler_max_hz" and rows[0] == plain[0], rows[0]
assert len(rows) == len(plain)
objects = json.load(open("plan.json", encoding="utf-8"))
assert len(objects) == len(rows) - 1
for before, row, obj in zip(plain[1:], rows[1:], objects):
    assert len(row) == len(rows[0]) and before[-1] == "", before
    assert row[:-1] == before[:-1], (row, before)
    assert list(obj)[-1] == "doppler_max_hz"
    value = obj["doppler_max_hz"]
    if row[-1] == "":
        assert value is None, obj
    else:
        assert type(value) is int and str(value) == row[-1], (value, row[-1])
    print(row[0], row[3] or "-", row[8] or "-", row[-1] or "-")
)PY");
    ASSERT_EQ(check.exitStatus, 0) << check.err;

    tracker::ElementSet sets[6];
    for (int slot = 1; slot <= 5; ++slot)
        ASSERT_EQ(tracker::loadDataSetFile(fixturePath(setFiles[slot - 1]), slot, sets[slot]),
                  tracker::DataSetResult::Loaded);
    const tracker::UtcSecond startSecond = *planner::parseUtcText(start);
    int checked = 0;
    for (const std::string& line : linesOf(check.out)) {
        SCOPED_TRACE(line);
        std::istringstream in(line);
        int slot = 0;
        std::string aos, los, value;
        in >> slot >> aos >> los >> value;
        ASSERT_TRUE(slot >= 1 && slot <= 5);
        const long long downlinkHz = downlinkBySlotHz[slot];
        if (downlinkHz == 0) {
            EXPECT_EQ(value, "-");
            continue;
        }
        ASSERT_NE(value, "-");
        // Meteosat never sets: its line looks at the whole span.
        const bool never = aos == "-";
        ASSERT_EQ(never, slot == 5);
        const tracker::UtcSecond first = never ? startSecond : secondOf(aos);
        const tracker::UtcSecond last = never ? startSecond + 12 * 3600 - 1 : secondOf(los);
        const long double scanned =
            scannedShiftHz(sets[slot], static_cast<long double>(downlinkHz), first, last);
        EXPECT_LE(std::fabs(std::stold(value) - scanned), 0.55L) << static_cast<double>(scanned);
        if (never) {
            // Geostationary: a few metres a second at most, 10 m/s is 56 Hz
            // at 1691 MHz.
            EXPECT_LT(std::fabs(scanned), 56);
        } else {
            // A low orbit at 145 MHz: a few kHz, never more than f v / c with
            // the orbital speed of 7.7 km/s (3.75 kHz).
            EXPECT_TRUE(std::fabs(scanned) > 500 && std::fabs(scanned) < 3750);
        }
        ++checked;
    }
    EXPECT_GE(checked, 8) << check.out;
}

TEST(ZelplanForms, ASatelliteThatNeverRisesGetsOneLineWithOnlyItsName) {
    TempDir dir;
    setUpStation(dir);
    const RunResult csv = zelplan(dir, {"5", "--von", from, "--min-elevation", "40", "--csv"});
    ASSERT_EQ(csv.exitStatus, 0);
    EXPECT_EQ(csv.out.substr(csv.out.find("\r\n") + 2),
              "5,METEOSAT-10(MSG-3),MSG-3,,,,,,,,,,,,,\r\n");
    const RunResult table = zelplan(dir, {"5", "--von", from, "--min-elevation", "40"});
    EXPECT_NE(table.out.find("\nMSG-3        kein Durchgang"), std::string::npos) << table.out;
}

// The calendar read back by Python's icalendar: one event a pass, from AOS to
// the end of the LOS second, the same UID on a second run.
TEST(ZelplanForms, TheCalendarReadBackByIcalendarHasOneEventAPass) {
    ZELKORA_REQUIRE_TOOL(OutsideTool::python3Sgp4);
    TempDir dir;
    setUpStation(dir);
    const RunResult csv = zelplan(dir, {"1", "2", "--von", from, "--csv"});
    const RunResult ics = zelplan(dir, {"1", "2", "--von", from, "--ics"});
    const RunResult again = zelplan(dir, {"1", "2", "--von", from, "--ics"});
    ASSERT_EQ(ics.exitStatus, 0) << ics.err;
    dir.write("plan.csv", csv.out);
    dir.write("plan.ics", ics.out);
    dir.write("again.ics", again.out);
    const RunResult check = python(dir, R"PY(
import csv, datetime, sys
try:
    import icalendar
except ImportError:
    sys.exit("python3-icalendar fehlt (Debian-Paket python3-icalendar)")
rows = [r for r in csv.DictReader(open("plan.csv", newline="", encoding="utf-8")) if r["aufgang_utc"]]
def events(name):
    cal = icalendar.Calendar.from_ical(open(name, "rb").read())
    assert cal["VERSION"] == "2.0"
    return [c for c in cal.walk() if c.name == "VEVENT"]
first, second = events("plan.ics"), events("again.ics")
assert len(first) == len(rows) > 0, (len(first), len(rows))
assert [str(e["UID"]) for e in first] == [str(e["UID"]) for e in second]
assert len({str(e["UID"]) for e in first}) == len(first)
def t(text):
    return datetime.datetime.strptime(text, "%Y-%m-%dT%H:%M:%SZ").replace(tzinfo=datetime.timezone.utc)
for event, row in zip(first, rows):
    assert event.decoded("DTSTART") == t(row["aufgang_utc"]), (event.decoded("DTSTART"), row)
    assert event.decoded("DTEND") == t(row["untergang_utc"]) + datetime.timedelta(seconds=1)
    summary = str(event["SUMMARY"])
    name, degrees = summary.rsplit(" ", 1)
    assert name == row["satellit"] and degrees.endswith("\u00b0"), summary
    assert abs(int(degrees[:-1]) - float(row["hoechst_el"])) <= 0.55, (summary, row["hoechst_el"])
    assert "Aufgang" in str(event["DESCRIPTION"])
print(len(first))
)PY");
    EXPECT_EQ(check.exitStatus, 0) << check.err << check.out;
}

// The charts: one PNG a pass, opened by cairo, the track's colour where the
// chart's projection puts the satellite halfway from AOS to TCA.
TEST(ZelplanForms, EveryPassGetsASkyChartWithTheTrackWhereTheSatelliteIs) {
    TempDir dir;
    setUpStation(dir);
    const RunResult csv = zelplan(dir, {"1", "--von", from, "--csv", "--himmel", "bilder"});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    tracker::ElementSet iss;
    ASSERT_EQ(tracker::loadDataSetFile(fixturePath("ISS.SAT"), 1, iss),
              tracker::DataSetResult::Loaded);
    std::vector<std::string> records = linesOf(csv.out);
    records.erase(records.begin());
    ASSERT_FALSE(records.empty());
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path() + "/bilder"))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<std::string> fields;
        std::istringstream in(records[i]);
        for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
        const tracker::UtcSecond aos = secondOf(fields[3]);
        const tracker::UtcSecond tca = secondOf(fields[5]);
        const tracker::UtcTime t = planner::utcTimeOf(aos);
        char name[64];
        std::snprintf(name, sizeof name, "slot1_%04d-%02d-%02d_%02d%02d%02d.png", t.year, t.month,
                      t.day, t.hour, t.minute, t.second);
        SCOPED_TRACE(name);
        EXPECT_EQ(files[i], name);
        cairo_surface_t* png =
            cairo_image_surface_create_from_png((dir.path() + "/bilder/" + name).c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(png), planner::skyChartWidthPx);
        EXPECT_EQ(cairo_image_surface_get_height(png), planner::skyChartHeightPx);
        const tracker::TrackPoint mid =
            tracker::trackPointAt(iss, tracker::Station{}, aos + (tca - aos) / 2);
        const planner::SkyChartPoint at = planner::skyChartPoint(mid.azimuthDeg, mid.elevationDeg);
        cairo_surface_flush(png);
        const unsigned char* data = cairo_image_surface_get_data(png);
        const int stride = cairo_image_surface_get_stride(png);
        const auto* pixel = reinterpret_cast<const std::uint32_t*>(
            data + static_cast<int>(std::lround(at.yPx)) * stride);
        const std::uint32_t rgb = pixel[std::lround(at.xPx)] & 0xFFFFFF;
        auto channel = [](std::uint32_t c, int shift) {
            return static_cast<int>((c >> shift) & 0xFF);
        };
        for (int shift : {0, 8, 16})
            EXPECT_NEAR(channel(rgb, shift), channel(planner::skyChartTrackRgb, shift), 24)
                << std::hex << rgb;
        cairo_surface_destroy(png);
    }
}

}  // namespace

namespace {

// A bad rotor key in the station file is said once and keeps its default,
// as velka takes it: the stop column is the one the file without that line gives.
TEST(ZelplanStationFile, ABadRotorKeyIsSaidAndTheStopColumnStays) {
    TempDir dir;
    setUpStation(dir);
    const std::string slots = "SLOTS: ISS.SAT\r\n";
    const std::string head = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nANSCHLAG: 180\r\n";
    dir.write("SAT.DAT", head + slots);
    const std::vector<std::string> args = {"--von", from, "--stunden", "24", "--csv"};
    const RunResult plain = zelplan(dir, args);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    ASSERT_EQ(plain.err, "");
    // Every pass row ends in its stop column and an empty Doppler column.
    const std::vector<std::string> rows = linesOf(plain.out);
    ASSERT_GT(rows.size(), 2U);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].ends_with(",ja,\r") || rows[i].ends_with(",nein,\r")) << rows[i];

    const std::vector<std::string> badLines = {"ROTORTEMPO: 0", "ROTORTOLERANZ: 99",
                                               "ROTORBEREICH: 0 360"};
    for (const std::string& bad : badLines) {
        dir.write("SAT.DAT", head + bad + "\r\n" + slots);
        const RunResult run = zelplan(dir, args);
        ASSERT_EQ(run.exitStatus, 0) << bad;
        EXPECT_EQ(run.out, plain.out) << bad;
        const std::string key = bad.substr(0, bad.find(':'));
        const std::vector<std::string> heard = linesOf(run.err);
        ASSERT_EQ(heard.size(), 1U) << run.err;
        EXPECT_EQ(heard[0].rfind("SAT.DAT Zeile 5: " + key + " braucht ", 0), 0U) << heard[0];
    }
}

}  // namespace

namespace {

// Columns of the CSV by name.
enum Column {
    slotColumn = 0,
    nameColumn = 1,
    shortColumn = 2,
    aosColumn = 3,
    tcaColumn = 5,
    elevationColumn = 6,
    losColumn = 8,
    illuminationColumn = 12
};

// The names people use, by the stored names of the fixtures.
TEST(ZelplanNames, TheTableShowsThePartInParenthesesAndTheFormsCarryBoth) {
    TempDir dir;
    setUpStation(dir);
    const std::map<std::string, std::string> shortNames = {{"ISS(ZARYA)", "ZARYA"},
                                                           {"OSCAR7(AO-7)", "AO-7"},
                                                           {"GPSBIIR-3(PRN11)", "PRN11"},
                                                           {"MOLNIYA1-29", "MOLNIYA1-29"},
                                                           {"METEOSAT-10(MSG-3)", "MSG-3"}};
    const RunResult csv = zelplan(dir, {"--von", from, "--csv"});
    const RunResult table = zelplan(dir, {"--von", from});
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    ASSERT_EQ(table.exitStatus, 0) << table.err;
    EXPECT_TRUE(csv.out.starts_with("slot,satellit,kurzname,aufgang_utc,")) << csv.out;
    std::map<std::string, int> rowsByShortName;
    for (const std::vector<std::string>& record : csvRecords(csv.out)) {
        ASSERT_GT(record.size(), 2u);
        ASSERT_EQ(shortNames.count(record[nameColumn]), 1u) << record[nameColumn];
        EXPECT_EQ(record[shortColumn], shortNames.at(record[nameColumn]));
        ++rowsByShortName[record[shortColumn]];
    }
    ASSERT_EQ(rowsByShortName.size(), shortNames.size());
    // Each table line starts with the short name, padded to the 12 columns.
    std::map<std::string, int> linesByShortName;
    const std::vector<std::string> lines = linesOf(table.out);
    for (std::size_t i = 4; i + 3 < lines.size(); ++i) {
        const std::string name = lines[i].substr(0, lines[i].find(' '));
        EXPECT_EQ(lines[i].substr(name.size(), 13 - name.size()),
                  std::string(13 - name.size(), ' '))
            << lines[i];
        ++linesByShortName[name];
    }
    EXPECT_EQ(linesByShortName, rowsByShortName);
}

// --jetzt over the full plan of the same start: per slot the pass whose AOS
// is at or before the start and the first after it, nothing else.
TEST(ZelplanNow, ShowsThePassesUnderWayAndTheNextOfEachSlot) {
    TempDir dir;
    setUpStation(dir);
    // The ISS rises at 20:37:27 that evening (the README's plan).
    const std::string start = "2018-01-21 20:40:00";
    const RunResult all = zelplan(dir, {"--von", start, "--csv"});
    const RunResult now = zelplan(dir, {"--von", start, "--jetzt", "--csv"});
    const RunResult table = zelplan(dir, {"--von", start, "--jetzt"});
    ASSERT_EQ(all.exitStatus, 0) << all.err;
    ASSERT_EQ(now.exitStatus, 0) << now.err;
    ASSERT_EQ(table.exitStatus, 0) << table.err;
    const std::string startIso = "2018-01-21T20:40:00Z";
    std::vector<std::vector<std::string>> expected;
    std::map<std::string, bool> nextTaken;
    for (const std::vector<std::string>& record : csvRecords(all.out)) {
        const std::string& aos = record[aosColumn];
        const bool underWay = aos.empty() || aos <= startIso;  // ISO times sort as text
        if (underWay || !nextTaken[record[slotColumn]]) {
            if (!underWay)
                nextTaken[record[slotColumn]] = true;
            expected.push_back(record);
        }
    }
    const std::vector<std::vector<std::string>> shown = csvRecords(now.out);
    EXPECT_EQ(shown, expected);
    bool issUnderWay = false;
    for (const std::vector<std::string>& record : shown)
        if (record[nameColumn] == "ISS(ZARYA)" && record[aosColumn] == "2018-01-21T20:37:27Z")
            issUnderWay = true;
    EXPECT_TRUE(issUnderWay) << now.out;
    // One table line a record, under a title of its own.
    const std::vector<std::string> lines = linesOf(table.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0],
              "Laufende und n\x84"
              "chste Durchg\x84nge, 21.01.2018 20:40:00 UTC, ab 0.0 Grad Elevation");
    EXPECT_EQ(lines.size(), 4 + shown.size() + 3);
}

std::uint32_t pixelOf(cairo_surface_t* image, double x, double y) {
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + static_cast<int>(std::floor(y)) * stride);
    return row[static_cast<int>(std::floor(x))] & 0xFFFFFF;
}

// The overview read back by cairo: each pass's bar where the published scale
// puts its AOS and LOS, in the colour of its highest elevation, the page
// just before and after it.
TEST(ZelplanOverview, EachPassIsABarFromItsAosToItsLosOnThePublishedScale) {
    TempDir dir;
    setUpStation(dir);
    for (const long hours : {24L, 240L}) {
        SCOPED_TRACE(hours);
        const RunResult csv =
            zelplan(dir, {"1", "2", "4", "--von", from, "--stunden", std::to_string(hours), "--csv",
                          "--uebersicht", "plan.png"});
        ASSERT_EQ(csv.exitStatus, 0) << csv.err;
        EXPECT_EQ(csv.err, "");
        cairo_surface_t* png = cairo_image_surface_create_from_png(dir.file("plan.png").c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        EXPECT_EQ(cairo_image_surface_get_width(png), planner::overviewWidthPx);
        ASSERT_GE(cairo_image_surface_get_height(png),
                  planner::overviewRowsTopPx + 3 * planner::overviewRowHeightPx);
        cairo_surface_flush(png);
        const tracker::UtcSecond start = *planner::parseUtcText(from);
        const double window = static_cast<double>(hours * 3600);
        // x of a moment: 200 px at the start, 1380 px for the whole window.
        auto xOf = [&](tracker::UtcSecond t) {
            return 200.0 + 1380.0 * static_cast<double>(t - start) / window;
        };
        const std::map<std::string, int> rowOfSlot = {{"1", 0}, {"2", 1}, {"4", 2}};
        int checked = 0;
        int shadowChecked = 0;
        for (const std::vector<std::string>& record : csvRecords(csv.out)) {
            if (record[aosColumn].empty() || record[losColumn].empty())
                continue;
            const tracker::UtcSecond aos = secondOf(record[aosColumn]);
            const tracker::UtcSecond tca = secondOf(record[tcaColumn]);
            const tracker::UtcSecond los = secondOf(record[losColumn]);
            if (aos < start)
                continue;  // cut at the window's start
            const double x0 = xOf(aos), x1 = xOf(los + 1), xTca = xOf(tca);
            // In the bar: 4 px below its top, in the middle of the longer
            // side of the TCA; beside it: 2 px beyond each end.
            const double inside = xTca - x0 > x1 - xTca ? (x0 + xTca) / 2 : (xTca + x1) / 2;
            if (std::max(xTca - x0, x1 - xTca) < 4 || x1 + 3 > 1580)
                continue;  // too narrow for a pixel clear of the edges and the TCA line
            const double elevation = std::stod(record[elevationColumn]);
            if (std::fabs(elevation - 10) < 0.1 || std::fabs(elevation - 30) < 0.1 ||
                std::fabs(elevation - 60) < 0.1)
                continue;  // the table's tenth cannot tell the band
            const std::uint32_t colour = elevation < 10   ? planner::overviewLowRgb
                                         : elevation < 30 ? planner::overviewFairRgb
                                         : elevation < 60 ? planner::overviewGoodRgb
                                                          : planner::overviewOverheadRgb;
            const double y = planner::overviewRowsTopPx +
                             rowOfSlot.at(record[slotColumn]) * planner::overviewRowHeightPx +
                             planner::overviewBarTopPx + 4;
            SCOPED_TRACE(record[aosColumn]);
            EXPECT_EQ(pixelOf(png, inside, y), colour) << std::hex << pixelOf(png, inside, y);
            EXPECT_NE(pixelOf(png, x0 - 2, y), colour);
            EXPECT_NE(pixelOf(png, x1 + 2, y), colour);
            // The lower third in the same column: the shadow's colour for a
            // pass in the Earth's shadow at its TCA (the ISS that night, in
            // the shadow all through its passes), the bar's for one lit there
            // (AO-7 at 1450 km and Molniya, lit all through theirs).
            const std::string& light = record[illuminationColumn];
            const double lower =
                y - 4 + (planner::overviewBarBottomPx - planner::overviewBarTopPx) * 5 / 6;
            if (hours == 24 && (light == "Eklipse" || light == "Sonne")) {
                EXPECT_EQ(pixelOf(png, inside, lower),
                          light == "Eklipse" ? planner::overviewShadowRgb : colour)
                    << light;
                ++shadowChecked;
            }
            ++checked;
        }
        EXPECT_GE(checked, hours == 24 ? 8 : 15);
        EXPECT_GE(shadowChecked, hours == 24 ? 8 : 0);
        cairo_surface_destroy(png);
    }
}

// A chart or the overview is a new output: a link planted at its name is
// replaced by the picture, and the file it named stays as it was.
TEST(ZelplanCharts, ALinkAtAPicturesNameIsReplacedNotFollowed) {
    TempDir dir;
    setUpStation(dir);
    const RunResult csv = zelplan(dir, {"1", "--von", from, "--stunden", "6", "--csv"});
    const std::vector<std::vector<std::string>> records = csvRecords(csv.out);
    ASSERT_GE(records.size(), 2u);
    auto chartName = [](const std::string& aos) {
        const tracker::UtcTime t = planner::utcTimeOf(secondOf(aos));
        char name[64];
        std::snprintf(name, sizeof name, "slot1_%04d-%02d-%02d_%02d%02d%02d.png", t.year, t.month,
                      t.day, t.hour, t.minute, t.second);
        return std::string(name);
    };
    ASSERT_EQ(::mkdir(dir.file("bilder").c_str(), 0755), 0);
    dir.write("mine.txt", "my own file");
    const std::string first = "bilder/" + chartName(records[0][aosColumn]);
    const std::string second = "bilder/" + chartName(records[1][aosColumn]);
    ASSERT_EQ(::symlink("../mine.txt", dir.file(first).c_str()), 0);
    ASSERT_EQ(::symlink("../planted.png", dir.file(second).c_str()), 0);
    ASSERT_EQ(::symlink("../mine.txt", dir.file("bilder/alle.png").c_str()), 0);
    const RunResult r = zelplan(dir, {"1", "--von", from, "--stunden", "6", "--himmel", "bilder",
                                      "--uebersicht", "bilder/alle.png"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(dir.read("mine.txt"), "my own file");
    EXPECT_FALSE(dir.exists("planted.png"));
    for (const std::string& chart : {first, second, std::string("bilder/alle.png")}) {
        struct stat st;
        ASSERT_EQ(::lstat(dir.file(chart).c_str(), &st), 0) << chart;
        EXPECT_TRUE(S_ISREG(st.st_mode)) << chart;
        EXPECT_EQ(dir.read(chart).substr(1, 3), "PNG") << chart;
    }
}

// A chart or overview that cannot be written: one German line naming the
// file once and saying why, status 1.
TEST(ZelplanCharts, AFileThatCannotBeWrittenSaysWhyInGermanOnce) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char*
            prepare;  // "file": "bilder" is a file; "dir": the first chart's name a directory
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"the directory is a file",
         {"--himmel", "bilder"},
         "file",
         "zelplan: das Verzeichnis bilder kann nicht angelegt werden: dort steht schon eine "
         "Datei"},
        {"a file in the directory's path",
         {"--himmel", "bilder/neu"},
         "file",
         "zelplan: das Verzeichnis bilder/neu kann nicht angelegt werden: ein Teil des Pfades "
         "ist kein Verzeichnis"},
        {"a directory stands at the chart's name",
         {"--himmel", "bilder"},
         "dir",
         "zelplan: bilder/slot1_2018-01-21_190338.png: Himmelskarte l\x84\xe1t sich nicht "
         "schreiben: dort steht ein Verzeichnis."},
        {"the overview's directory is missing",
         {"--uebersicht", "fehlt/plan.png"},
         "",
         "zelplan: fehlt/plan.png: \x9a"
         "bersicht l\x84\xe1t sich nicht schreiben: das Verzeichnis fehlt."},
        {"a directory stands at the overview's name",
         {"--uebersicht", "bilder"},
         "dir",
         "zelplan: bilder: \x9a"
         "bersicht l\x84\xe1t sich nicht schreiben: dort steht ein Verzeichnis."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        setUpStation(dir);
        if (std::string(c.prepare) == "file")
            dir.write("bilder", "kein Verzeichnis");
        if (std::string(c.prepare) == "dir") {
            ASSERT_EQ(::mkdir(dir.file("bilder").c_str(), 0755), 0);
            ASSERT_EQ(::mkdir(dir.file("bilder/slot1_2018-01-21_190338.png").c_str(), 0755), 0);
        }
        std::vector<std::string> args = {"1", "--von", "2018-01-21 18:00:00", "--stunden", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = zelplan(dir, args);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(linesOf(r.err), std::vector<std::string>{c.expected}) << r.err;
    }

    // A full disk under the chart: the errno's words in German.
    TempDir dir;
    setUpStation(dir);
    RunOptions options;
    options.args = {"1", "--von", "2018-01-21 18:00:00", "--stunden", "3", "--himmel", "."};
    options.env = {{"LC_ALL", "C"}, {"TZ", "UTC"}};
    const RunResult full =
        testsupport::runWithWriteFault(testsupport::programPath("zelplan"), dir.path(), options, 1);
    EXPECT_EQ(full.exitStatus, 1);
    EXPECT_EQ(linesOf(full.err),
              std::vector<std::string>{"zelplan: ./slot1_2018-01-21_190338.png: Himmelskarte "
                                       "l\x84\xe1t sich nicht schreiben: kein Platz mehr auf "
                                       "dem Datentr\x84ger."})
        << full.err;

    // A path typed in a UTF-8 terminal is named as it was typed.
    dir.write("b\xc3\xa4", "kein Verzeichnis");
    const RunResult typed =
        zelplan(dir, {"1", "--von", "2018-01-21 18:00:00", "--himmel", "b\xc3\xa4"}, "C.UTF-8");
    EXPECT_EQ(typed.exitStatus, 1);
    EXPECT_EQ(typed.err,
              "zelplan: das Verzeichnis bä kann nicht angelegt werden: dort steht schon eine "
              "Datei\n");
}

// In a UTF-8 terminal the help is UTF-8 from its first line, and a bad
// argument is echoed as it was typed; in any terminal a control character
// of it shows as "?".
TEST(ZelplanArguments, ArgumentsAreEchoedAsTheTerminalGaveThem) {
    TempDir dir;
    setUpStation(dir);
    const RunResult help = zelplan(dir, {"--help"}, "C.UTF-8");
    EXPECT_EQ(linesOf(help.out).at(0),
              "zelplan: die kommenden Durchgänge der geladenen Satelliten");
    EXPECT_NE(help.out.find("für Programme"), std::string::npos) << help.out;
    struct Case {
        const char* locale;
        std::vector<std::string> args;
        const char* firstLine;
    };
    const std::vector<Case> cases = {
        {"C.UTF-8",
         {"--stunden", "ä"},
         "zelplan: --stunden \"ä\" ist keine ganze Zahl von 1 bis 744"},
        {"C.UTF-8", {"--farbe€"}, "zelplan: unbekannte Option \"--farbe€\""},
        {"C.UTF-8",
         {"--von", "2018-01-21\x1b[2J"},
         "zelplan: --von \"2018-01-21?[2J\" ist kein Zeitpunkt 'JJJJ-MM-TT HH:MM:SS' zwischen "
         "1980 und 2079"},
        // A byte that is no UTF-8, and a C1 control written in UTF-8.
        {"C.UTF-8", {"x\xff\xc2\x9b"}, "zelplan: \"x???\" ist kein Platz von 1 bis 9"},
        {"C.UTF-8",
         {"--csv", "--ics", "--json"},
         "zelplan: --csv und --ics schließen einander aus"},
        // A CP437 terminal gives CP437 bytes: they stay as they are.
        {"C",
         {"--stunden", "\x84"},
         "zelplan: --stunden \"\x84\" ist keine ganze Zahl von 1 bis 744"},
        {"C",
         {"--csv", "--ics"},
         "zelplan: --csv und --ics schlie\xe1"
         "en einander aus"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const RunResult r = zelplan(dir, c.args, c.locale);
        EXPECT_EQ(r.exitStatus, 2);
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), 2u) << r.err;
        EXPECT_EQ(lines[0], c.firstLine);
        EXPECT_EQ(lines[1], usageLine);
    }
}

// The UID of a pass is the same whatever the window it was listed in, and
// unique within each: GPS passes twice a day, twice in one orbit as counted
// at the TCA.
TEST(ZelplanCalendar, APassKeepsItsUidWhateverTheWindow) {
    TempDir dir;
    setUpStation(dir);
    auto uidsByStart = [&](const std::string& start, const std::string& hours) {
        const RunResult r = zelplan(dir, {"3", "--von", start, "--stunden", hours, "--ics"});
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        std::map<std::string, std::string> uids;
        std::string uid;
        for (std::string line : linesOf(r.out)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.starts_with("UID:"))
                uid = line.substr(4);
            if (line.starts_with("DTSTART:"))
                uids[line.substr(8)] = uid;
        }
        return uids;
    };
    const std::map<std::string, std::string> early = uidsByStart("2018-01-21 00:00:00", "48");
    const std::map<std::string, std::string> late = uidsByStart("2018-01-21 12:00:00", "36");
    ASSERT_GE(early.size(), 4u);
    ASSERT_GE(late.size(), 3u);
    int shared = 0;
    for (const auto& [startText, uid] : late) {
        if (early.count(startText)) {
            EXPECT_EQ(uid, early.at(startText)) << startText;
            ++shared;
        }
    }
    EXPECT_GE(shared, 3);
    for (const auto* uids : {&early, &late}) {
        std::set<std::string> distinct;
        for (const auto& entry : *uids) distinct.insert(entry.second);
        EXPECT_EQ(distinct.size(), uids->size());
    }
}

// A calendar's text without its DTSTAMP lines, which name the second of the run.
std::string withoutTimeStamps(const std::string& text) {
    std::string kept;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(from, 8, "DTSTAMP:") != 0)
            kept.append(text, from, end - from);
        from = end;
    }
    return kept;
}

// cairo and libical are loaded only by the runs that draw or write a
// calendar. Stand-ins under their sonames (found first through
// LD_LIBRARY_PATH): a file that is no library at all, and a library without
// their functions. A run that needs a broken one says so in one line naming
// the Debian package, ends with status 1 and writes nothing of that output;
// a run that needs neither never notices them.
TEST(ZelplanLibraries, ARunLoadsOnlyWhatItNeedsAndNamesThePackageOfWhatIsMissing) {
    const std::string notALibrary = "no library";
    const std::string withoutFunctions = testsupport::readFile(ZELKORA_STANDIN_LIBRARY);
    struct Case {
        const char* what;
        std::string cairoStandIn;  // empty: the real one
        std::string icalStandIn;
        std::vector<std::string> args;
        int status;
        const char* lineStart;  // empty: no line on standard error
    };
    const std::vector<Case> cases = {
        {"charts without a loadable cairo",
         notALibrary,
         "",
         {"--himmel", "bilder"},
         1,
         "zelplan: Himmelskarten lassen sich nicht zeichnen: libcairo.so.2 l\x84\xe1t sich "
         "nicht laden (Debian-Paket libcairo2): "},
        {"the overview with a cairo that lacks its functions",
         withoutFunctions,
         "",
         {"--uebersicht", "tag.png"},
         1,
         "zelplan: tag.png: \x9a"
         "bersicht l\x84\xe1t sich nicht schreiben: libcairo.so.2 l\x84\xe1t sich nicht laden "
         "(Debian-Paket libcairo2): "},
        {"the calendar with a libical that lacks its functions",
         "",
         withoutFunctions,
         {"--ics"},
         1,
         "zelplan: der Kalender l\x84\xe1t sich nicht schreiben: libical.so.3 l\x84\xe1t sich "
         "nicht laden (Debian-Paket libical3): "},
        {"the calendar without a loadable libical",
         "",
         notALibrary,
         {"--ics"},
         1,
         "zelplan: der Kalender l\x84\xe1t sich nicht schreiben: libical.so.3 l\x84\xe1t sich "
         "nicht laden (Debian-Paket libical3): "},
        {"the table needs neither", notALibrary, withoutFunctions, {}, 0, ""},
        {"CSV needs neither", withoutFunctions, notALibrary, {"--csv"}, 0, ""},
        {"JSON needs neither", notALibrary, notALibrary, {"--json"}, 0, ""},
        {"--jetzt needs neither", withoutFunctions, withoutFunctions, {"--jetzt"}, 0, ""},
        {"the calendar needs no cairo", notALibrary, "", {"--ics"}, 0, ""},
        {"the charts need no libical", "", notALibrary, {"--himmel", "bilder"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        setUpStation(dir);
        TempDir libraries;
        if (!c.cairoStandIn.empty())
            libraries.write("libcairo.so.2", c.cairoStandIn);
        if (!c.icalStandIn.empty())
            libraries.write("libical.so.3", c.icalStandIn);
        std::vector<std::string> args = {"1", "--von", "2018-01-21 18:00:00", "--stunden", "3"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunOptions options;
        options.args = args;
        options.env = {{"LC_ALL", "C"}, {"TZ", "UTC"}, {"LD_LIBRARY_PATH", libraries.path()}};
        const RunResult r =
            testsupport::runProgram(testsupport::programPath("zelplan"), dir.path(), options);
        EXPECT_EQ(r.exitStatus, c.status) << r.err;
        const std::vector<std::string> lines = linesOf(r.err);
        if (std::string(c.lineStart).empty()) {
            EXPECT_EQ(r.err, "");
            // The same output as with the real libraries, the chart drawn (a
            // calendar's DTSTAMP is the second of its run: left out).
            EXPECT_EQ(withoutTimeStamps(r.out), withoutTimeStamps(zelplan(dir, args).out));
            if (!c.args.empty() && c.args[0] == std::string("--himmel")) {
                EXPECT_TRUE(dir.exists("bilder/slot1_2018-01-21_190338.png"));
            }
            continue;
        }
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_EQ(lines[0].substr(0, std::strlen(c.lineStart)), c.lineStart) << lines[0];
        // The loader's own words follow, a full stop ends the line.
        EXPECT_GT(lines[0].size(), std::strlen(c.lineStart) + 1) << lines[0];
        EXPECT_EQ(lines[0].back(), '.') << lines[0];
        // Nothing of the output asked for: no chart, no overview, no calendar.
        EXPECT_FALSE(dir.exists("bilder"));
        EXPECT_FALSE(dir.exists("tag.png"));
        if (c.args[0] == std::string("--ics")) {
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace
