// velka N following a satellite, as a person uses it in a terminal, under a
// running or a frozen fake clock. What reaches the rotor (frames on the
// simulated port, the position the daemon's rotor reports) is checked
// against the tracker zelkomp run for the same moments, and the next rise
// against the pass that zelplan lists, to the second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/numbers.hpp"
#include "tests/programs/rotor_daemon.hpp"
#include "tests/programs/velka_terminal.hpp"

namespace {

using namespace velkatest;

const std::string bannerCp437 = "Zelkora Hilfsprogramm VELKA v1.0  (c) Zelkora-Projekt, MIT-Lizenz";
const std::string station = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n";
const std::string followPrompt =
    "folgt dem Satelliten - Cursortasten: von Hand - abbrechen mit ESCape";
const std::string manualPrompt = "steuern mit Cursortasten - abbrechen mit ESCape";

// faketime preloads its library ahead of a sanitizer's runtime.
const std::string fakeClockAsan = "verify_asan_link_order=0";

std::string trimmed(std::string s) {
    return s.erase(s.find_last_not_of(' ') + 1);
}

// velka 1 in a terminal of its own, its clock set by faketime's
// `fakeClock` ("@... x20" runs, a plain moment stands still); with `port`,
// on the simulated printer port recorded in that file.
std::map<std::string, std::string> followEnvironment(const std::string& port = "") {
    std::map<std::string, std::string> env = {
        {"LC_ALL", "C.UTF-8"}, {"TZ", "UTC"}, {"ASAN_OPTIONS", fakeClockAsan}};
    if (!port.empty())
        env["ZELKORA_LPT_SIM"] = port;
    return env;
}

struct Look {
    double azimuth = 0;
    double elevation = 0;
    long rangeKm = 0;
};

// "1991-02-22 02:00:00" plus `seconds`, as faketime takes it.
std::string momentText(int year, int month, int day, long seconds) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_sec = static_cast<int>(seconds);
    std::time_t moment = ::timegm(&t);
    std::tm out{};
    ::gmtime_r(&moment, &out);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &out);
    return text;
}

// The tracker's report for slot 1 at a frozen local time, in `dir`.
Look zelkompAt(const TempDir& dir, const std::string& localTime) {
    RunOptions options;
    options.args = {"1"};
    options.fakeTime = localTime;
    RunResult r = testsupport::runProgram(testsupport::programPath("zelkomp"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    Look look;
    auto value = [&](const std::string& label) {
        std::size_t at = r.out.find(label);
        EXPECT_NE(at, std::string::npos) << r.out;
        return at == std::string::npos ? 0.0 : std::stod(r.out.substr(at + label.size()));
    };
    look.azimuth = value("Azimut       = ");
    look.elevation = value("Elevation    = ");
    look.rangeKm = static_cast<long>(value("Entfernung   = "));
    return look;
}

// The first rise that zelplan lists (CSV) for slot 1 after `afterUtc`
// ("1991-02-22T14:00:00Z"), from a frozen local time, in `dir`: as velka
// writes it ("22.2.1991 13:45:07 UTC") and the azimuth as zelplan prints it.
struct ZelplanRise {
    std::string utcText;
    std::string azimuthText;
};
ZelplanRise zelplanRiseAt(const TempDir& dir, const std::string& localTime,
                          const std::string& afterUtc) {
    RunOptions options;
    options.args = {"1", "--stunden", "48", "--csv"};
    options.fakeTime = localTime;
    RunResult r = testsupport::runProgram(testsupport::programPath("zelplan"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    auto cellsOf = [](const std::string& row) {
        std::vector<std::string> fields;
        std::istringstream cells(row);
        for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
        return fields;
    };
    // The columns by their names in the heading.
    std::getline(lines, line);
    const std::vector<std::string> heading = cellsOf(line);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(heading.begin(), heading.end(), name) -
                                        heading.begin());
    };
    const std::size_t aosColumn = column("aufgang_utc");
    const std::size_t azimuthColumn = column("aufgang_az");
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = cellsOf(line);
        if (fields.size() <= std::max(aosColumn, azimuthColumn) || fields[aosColumn] <= afterUtc)
            continue;  // a pass in progress, or one without an AOS
        int year, month, day, hour, minute, second;
        if (std::sscanf(fields[aosColumn].c_str(), "%d-%d-%dT%d:%d:%dZ", &year, &month, &day, &hour,
                        &minute, &second) != 6)
            continue;
        char text[64];
        std::snprintf(text, sizeof text, "%d.%d.%d %02d:%02d:%02d UTC", day, month, year, hour,
                      minute, second);
        return {text, fields[azimuthColumn]};
    }
    ADD_FAILURE() << "no rise after " << afterUtc << " in\n" << r.out;
    return {};
}

// zelkomp's look angles for each second after a start, computed once each.
class TrackerSeconds {
  public:
    TrackerSeconds(const TempDir& dir, int year, int month, int day, long startSecond)
        : dir_(dir), year_(year), month_(month), day_(day), start_(startSecond) {}
    const Look& at(long second) {
        auto it = looks_.find(second);
        if (it == looks_.end())
            it = looks_
                     .emplace(second,
                              zelkompAt(dir_, momentText(year_, month_, day_, start_ + second)))
                     .first;
        return it->second;
    }

  private:
    const TempDir& dir_;
    int year_, month_, day_;
    long start_;
    std::map<long, Look> looks_;
};

// The interface values with the default calibration, from the wire format's
// mapping: the stop at 180 gives 0, one turn spans 0..255; 0..90 degrees
// of elevation span 0..127. Rounded half to even, as the interface does.
int azimuthValue(double azimuth) {
    double f = (azimuth - 180) / 360;
    if (f < 0)
        f += 1;
    return static_cast<int>(std::nearbyint(f * 255));
}
int elevationValue(double elevation) {
    return static_cast<int>(std::nearbyint(elevation / 90 * 127));
}

// The frames after the clearing 0, as (elevation, azimuth) value pairs.
std::vector<std::pair<int, int>> decodeFrames(const std::string& bytes) {
    std::vector<std::pair<int, int>> frames;
    for (std::size_t at = 1; at + 49 <= bytes.size(); at += 49) {
        int values[2] = {0, 0};
        for (int v = 0; v < 2; ++v) {
            for (int bit = 0; bit < 8; ++bit) {
                values[v] = values[v] * 2 + (bytes[at + 24 * v + 3 * bit] & 1);
            }
        }
        EXPECT_EQ(bytes.substr(at, 49), frame(values[0], values[1]));
        frames.emplace_back(values[0], values[1]);
    }
    return frames;
}

TEST(VelkaFollow, SlotNotLoadedListsTheSatellites) {
    TempDir dir;
    dir.write("SAT.DAT", station + "VELKA\r\n");
    RunOptions options;
    options.args = {"5"};
    options.env["ZELKORA_LPT_SIM"] = dir.file("port.bin");
    RunResult r = testsupport::runProgram(testsupport::programPath("velka"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, bannerCp437 +
                         "\n\nSatellit 5 ist nicht geladen.\n\nSatellit 1 ist Velka Oscar 13\n\n"
                         "Syntax: VELKA [<Satellit>]\n\nVELKA abgebrochen...\n");
    // The tracker's own warning reaches standard error: the runner's clock is
    // on UTC, the station file says UTC+1.
    EXPECT_EQ(r.err,
              "ZEITZONE -1, die Uhr dieses Rechners geht nach UTC+0: ZEITZONE 0 eintragen oder "
              "mit TZ=UTC starten\n");
    EXPECT_FALSE(dir.exists("port.bin"));
}

// A running clock forty times as fast: every frame the interface gets is
// the tracker's direction of one of the seconds that went by, in order,
// and a frame goes out only when a value changes.
TEST(VelkaFollow, InterfaceFramesFollowTheTracker) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", station + "VELKA\r\n");
    const std::string port = dir.file("port.bin");
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, followEnvironment(port), velkaOneUnderFakeClock("@1991-02-22 02:00:00 x40"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[12]) == " Satellit Velka Oscar 13" &&
               at(s, 7, 23, followPrompt.size()) == followPrompt;
    })) << dump(t.lastScreen());
    // The elevation falls by about one degree a minute: a new frame every
    // second or two.
    ASSERT_TRUE(waitUntil([&] { return fileSize(port) >= 1 + 4 * 49; }, 30));
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    const double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    t.expectTerminalRestored();

    const std::string bytes = fileOrEmpty(port);
    ASSERT_EQ(bytes[0], '\0');  // the lines cleared at start
    ASSERT_EQ((bytes.size() - 1) % 49, 0u);
    auto frames = decodeFrames(bytes);
    TrackerSeconds tracker(dir, 1991, 2, 22, 2 * 3600);
    const long lastSecond = static_cast<long>(40 * (realSeconds + 1));
    long second = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        if (i > 0) {
            EXPECT_NE(frames[i], frames[i - 1]);
        }
        // The frame was computed between two whole seconds: each value is
        // that of the one or of the other. The pass's plan works on the
        // unrounded track, zelkomp prints it to 0.1 degree: 0.05 degree is
        // less than a tenth of a value, so at most one value apart.
        auto near = [](int value, int expected) { return std::abs(value - expected) <= 1; };
        auto matches = [&](long s) {
            const Look& a = tracker.at(s);
            const Look& b = tracker.at(s + 1);
            int el = frames[i].first;
            int az = frames[i].second;
            return (near(el, elevationValue(a.elevation)) ||
                    near(el, elevationValue(b.elevation))) &&
                   (near(az, azimuthValue(a.azimuth)) || near(az, azimuthValue(b.azimuth)));
        };
        while (second <= lastSecond && !matches(second)) ++second;
        EXPECT_LE(second, lastSecond)
            << "elevation value " << frames[i].first << ", azimuth value " << frames[i].second;
    }
}

// The daemon's rotor, set near the satellite beforehand so that the dummy's
// few degrees a second keep up, ends where the tracker saw the satellite.
TEST(VelkaFollow, DaemonsRotorFollowsTheTracker) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    RotorDaemon daemon;
    TempDir dir;
    // The stop at -180: the rotor's azimuth is the satellite's, -180..180.
    dir.write("SAT.DAT",
              station + "ROTOR: 2\r\nROTORPORT: " + daemon.address() + "\r\nANSCHLAG: -180\r\n");
    ASSERT_TRUE(daemon.turnTo(71.8, 14.6));
    ASSERT_TRUE(daemon.settledPosition().has_value());
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, followEnvironment(), velkaOneUnderFakeClock("@1991-02-22 02:00:00 x10"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[12]) == " Satellit Velka Oscar 13" &&
               at(s, 7, 23, followPrompt.size()) == followPrompt;
    })) << dump(t.lastScreen());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    auto p = daemon.settledPosition();
    const double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(p.has_value());
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();

    TrackerSeconds tracker(dir, 1991, 2, 22, 2 * 3600);
    const long lastSecond = static_cast<long>(10 * (realSeconds + 1));
    // The rotor follows the pass's plan, made from the unrounded track: within
    // the tracker's rounding to 0.1 degree of what zelkomp prints.
    auto near = [](double a, double b) { return std::fabs(a - b) < 0.06; };
    bool found = false;
    for (long s = 0; s <= lastSecond && !found; ++s) {
        const Look& a = tracker.at(s);
        const Look& b = tracker.at(s + 1);
        found = (near(p->azimuth, a.azimuth) || near(p->azimuth, b.azimuth)) &&
                (near(p->elevation, a.elevation) || near(p->elevation, b.elevation));
    }
    EXPECT_TRUE(found) << "the rotor reports " << p->azimuth << " " << p->elevation;
}

// Below the horizon, with the clock frozen: the antenna waits at the rise
// azimuth, elevation 0, and the screen gives the rise's time and azimuth,
// those of zelplan's listing. A cursor key then goes on by hand from there.
TEST(VelkaFollow, WaitsAtTheNextRiseAndKeysSwitchToManual) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", station + "VELKA\r\n");
    const std::string port = dir.file("port.bin");
    Terminal t(dir, followEnvironment(port), velkaOneUnderFakeClock("1991-02-22 15:00:00"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return s[14].rfind(" Aufgang ", 0) == 0; }))
        << dump(t.lastScreen());
    const Screen s = t.lastScreen();
    // The present position, as the tracker gives it for the same moment.
    Look now = zelkompAt(dir, "1991-02-22 15:00:00");
    EXPECT_EQ(trimmed(s[13]), " Azimut " + common::formatFixed(now.azimuth, 1) +
                                  " Grad  Elevation " + common::formatFixed(now.elevation, 1) +
                                  " Grad  Entfernung " + std::to_string(now.rangeKm) + " km");
    // The rise as zelplan lists it for the same moment, to the second: the
    // first AOS after 14:00 UTC (the clock runs on UTC+1).
    const ZelplanRise rise = zelplanRiseAt(dir, "1991-02-22 15:00:00", "1991-02-22T14:00:00Z");
    EXPECT_EQ(trimmed(s[14]),
              " Aufgang " + rise.utcText + " bei Azimut " + rise.azimuthText + " Grad")
        << dump(s);
    const double azimuth = std::stod(rise.azimuthText);

    // The antenna waits there: the start frame only, as nothing changes.
    const int waitingAzimuth = static_cast<int>(std::nearbyint(azimuth));
    EXPECT_EQ(trimmed(at(s, 24, 17, 40)),
              "Azimut.....: " + std::to_string(waitingAzimuth) +
                  std::string(7 - std::to_string(waitingAzimuth).size(), ' ') +
                  "Rotor : " + std::to_string(azimuthValue(azimuth)));
    EXPECT_EQ(trimmed(at(s, 24, 19, 40)), "Elevation..: 0      Rotor : 0");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(fileOrEmpty(port), std::string(1, '\0') + frame(0, azimuthValue(azimuth)));

    // One step clockwise from the rise azimuth, in whole degrees, by hand.
    t.keys({"Right"});
    const int next = waitingAzimuth + 1;
    ASSERT_TRUE(t.waitForScreen([&](const Screen& s) {
        return at(s, 20, 23, manualPrompt.size()) == manualPrompt && blank(s[12]) && blank(s[13]) &&
               blank(s[14]) && trimmed(at(s, 37, 17, 4)) == std::to_string(next);
    })) << dump(t.lastScreen());
    ASSERT_TRUE(waitUntil([&] { return fileSize(port) == 1 + 2 * 49; }));
    EXPECT_EQ(fileOrEmpty(port).substr(1 + 49), frame(0, azimuthValue(next)));
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();
}

// The rise velka names is zelplan's AOS, to the second, with its azimuth:
// the first second whose unrounded elevation is 0 or more, not the first
// that rounds to 0.0 (for these passes a few seconds earlier).
// In SGP4 mode a set the model gives no position for (a drag term that has
// brought the orbit down within days) is said on the satellite's warning row;
// velka goes on and ends with Esc as ever.
TEST(VelkaFollow, NoPositionFromTheModelIsSaidOnTheScreen) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT",
              "LAENGE: 11.5\r\nBREITE: 48.15\r\nZEITZONE: 0\r\nVELKA\r\n"
              "BAHNMODELL: SGP4\r\n");
    dir.write("DECAY.SAT",
              "SATELLITE:        DECAYSAT\r\n"
              "EPOCH TIME:       18020.89808844\r\n"
              "INCLINATION:      51.6424\r\n"
              "RA OF NODE:       32.9776\r\n"
              "ECCENTRICITY:     0.0003646\r\n"
              "ARG OF PERIGEE:   28.7227\r\n"
              "MEAN ANOMALY:     39.5332\r\n"
              "MEAN MOTION:      16.20000000\r\n"
              "DECAY RATE:       0.00002078\r\n"
              "EPOCH REV:        9561\r\n"
              "BSTAR:            0.50000E-1\r\n");
    const std::string port = dir.file("port.bin");
    Terminal t(dir, followEnvironment(port), velkaOneUnderFakeClock("2018-01-25 00:00:00"));
    const std::string said =
        " SGP4 rechnet keine Position: Bahn wohl zerfallen (Exzentrizit\xc3\xa4t nicht in 0..1)";
    ASSERT_TRUE(t.waitForScreen([&](const Screen& s) {
        return std::any_of(s.begin(), s.end(),
                           [&](const std::string& line) { return trimmed(line) == said; });
    })) << dump(t.lastScreen());
    // Never up: it waits for a rise that does not come.
    const Screen s = t.lastScreen();
    EXPECT_EQ(trimmed(s[14]), " kein Aufgang in 48 Stunden") << dump(s);
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();
}

TEST(VelkaFollow, RiseIsTheAosZelplanLists) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    struct Case {
        const char* file;
        const char* localTime;  // the clock runs on UTC
        const char* utc;
    };
    const Case cases[] = {
        {"ISS.SAT", "2018-01-21 22:30:00", "2018-01-21T22:30:00Z"},
        {"AO7.SAT", "2018-01-22 05:10:00", "2018-01-22T05:10:00Z"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nVELKA\r\n");
        dir.write(c.file, testsupport::readFile(testsupport::sourcePath(
                              std::string("tests/fixtures/tracker/passes/") + c.file)));
        const ZelplanRise rise = zelplanRiseAt(dir, c.localTime, c.utc);
        const std::string expected =
            " Aufgang " + rise.utcText + " bei Azimut " + rise.azimuthText + " Grad";
        Terminal t(dir, followEnvironment(dir.file("port.bin")),
                   velkaOneUnderFakeClock(c.localTime));
        EXPECT_TRUE(t.waitForScreen([&](const Screen& s) { return trimmed(s[14]) == expected; }))
            << expected << "\n"
            << dump(t.lastScreen());
        t.keys({"Escape"});
        EXPECT_TRUE(t.endsWithStatus(0));
    }
}

// A pass across the stop: with the stop at 72 degrees, the satellite's
// azimuth passes 72.0 at about 2:08, while it is still up (zelkomp: 71.4 and
// elevation 8.3 at 2:05, 72.0 at 2:08, 72.5 and 2.5 at 2:10). Followed as
// the moment gives it, the rotor had to go the long way round there; the
// pass's plan keeps it at the clockwise end instead, half a degree off the
// satellite at most, well within the tolerance of 5 degrees: no frame jumps
// from the clockwise end (value 255) to the counter-clockwise one while the
// pass is watched, and the screen never says that the rotor turns round.
TEST(VelkaFollow, PassAcrossTheStopIsPlannedWithoutTurningRound) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", station + "VELKA\r\nANSCHLAG: 72\r\n");
    const std::string port = dir.file("port.bin");
    Terminal t(dir, followEnvironment(port), velkaOneUnderFakeClock("@1991-02-22 02:05:00 x20"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[14]) ==
                   " Der Satellit steht \xC3\xBC"
                   "ber dem Horizont." &&
               s[15].rfind(" Plan: ", 0) == 0;
    })) << dump(t.lastScreen());
    // Until the satellite has set (LOS at about 2:11, some 20 s from here).
    bool turnedRound = false;
    ASSERT_TRUE(t.waitForScreen(
        [&](const Screen& s) {
            turnedRound = turnedRound || trimmed(s[14]).rfind(" Der Rotor dreht um", 0) == 0;
            return s[14].rfind(" Aufgang ", 0) == 0;
        },
        60))
        << dump(t.lastScreen());
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    EXPECT_FALSE(turnedRound);

    auto frames = decodeFrames(fileOrEmpty(port));
    ASSERT_GE(frames.size(), 2u);
    bool atClockwiseEnd = false;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_FALSE(frames[i - 1].second >= 250 && frames[i].second <= 5)
            << "frame " << i << ": " << frames[i - 1].second << " to " << frames[i].second;
        atClockwiseEnd = atClockwiseEnd || frames[i].second == 255;
    }
    EXPECT_TRUE(atClockwiseEnd);
}

}  // namespace
