// velka N tuning the radio, as a person uses it in a terminal: the real
// daemon's dummy rig read back while velka follows under a fake clock,
// against the range rate the tracker library gives at that moment and the
// Doppler factor 1 - v/c worked out here; the operator's dial; a rig that
// cannot be reached at start, and one lost while velka runs. A station
// without a rotor, the offsets and the Doppler side of FUNK.DAT, the keys
// that move the uplink's offset and the file they are kept in, a block with
// a downlink alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/programs/rotor_daemon.hpp"
#include "tests/programs/velka_terminal.hpp"
#include "tests/rotor/rig_daemon.hpp"
#include "tests/support/outside_tools.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/model/rangerate.hpp"
#include "tracker/station/frequencies.hpp"
#include "tracker/station/loading.hpp"

namespace {

using namespace velkatest;
using rigtest::RigDaemon;

const std::string station = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n";
const std::string followPrompt =
    "folgt dem Satelliten - Cursortasten: von Hand - abbrechen mit ESCape";
// The built-in set of slot 1, an inverting linear transponder.
const std::string frequencyFile =
    "; Velka Oscar 13\r\nSATELLIT: velka oscar 13\r\nDOWNLINK: 145.950000\r\n"
    "UPLINK: 435.100000\r\nMODUS: USB\r\nINVERS: JA\r\n";
constexpr double downlinkHz = 145950000;
constexpr double uplinkHz = 435100000;
constexpr double lightKmPerS = 299792.458;

std::string trimmed(std::string s) {
    return s.erase(s.find_last_not_of(' ') + 1);
}

// The interface rotor on a simulated port, and the rig on the daemon.
void prepare(const TempDir& dir, const std::string& rigAddress) {
    dir.write("SAT.DAT", station + "VELKA\r\nRIG: 2\r\nRIGPORT: " + rigAddress + "\r\n");
    dir.write("FUNK.DAT", frequencyFile);
    // Hamlib 4.5's network client allocates the daemon's CTCSS and DCS lists
    // at each open (240 and 512 bytes) and never frees those of the open
    // before: a velka that opens its rig again loses them (see
    // tests/rotor/rig_test.cpp). Told to LeakSanitizer by the library's name:
    // its stripped frames name no function.
    dir.write("lsan.supp", "leak:libhamlib.so\n");
}

// The rig on the daemon and no rotor at all: neither VELKA nor ROTOR.
void prepareWithoutRotor(const TempDir& dir, const std::string& rigAddress,
                         const std::string& frequencies = frequencyFile) {
    dir.write("SAT.DAT", station + "RIG: 2\r\nRIGPORT: " + rigAddress + "\r\n");
    dir.write("FUNK.DAT", frequencies);
    dir.write("lsan.supp", "leak:libhamlib.so\n");
}

std::map<std::string, std::string> environment(const TempDir& dir) {
    return {{"LC_ALL", "C.UTF-8"},
            {"TZ", "UTC"},
            {"ASAN_OPTIONS", "verify_asan_link_order=0"},
            {"LSAN_OPTIONS", "suppressions=" + dir.file("lsan.supp")},
            {"ZELKORA_LPT_SIM", dir.file("port.bin")}};
}

// Receive and transmit as the daemon has them, read twice the same (velka
// may tune between the two reads).
struct Tuned {
    double receiveHz = 0;
    double transmitHz = 0;
};
Tuned tunedNow(const RigDaemon& daemon) {
    Tuned t;
    for (int i = 0; i < 20; ++i) {
        const std::string before = daemon.ask("f");
        const std::string transmit = daemon.ask("i");
        if (before == daemon.ask("f") && !before.empty() && !transmit.empty()) {
            t.receiveHz = std::stod(before);
            t.transmitHz = std::stod(transmit);
            break;
        }
    }
    return t;
}

// The range rate the tracker library gives `seconds` after 22.2.1991
// 02:00:00 on the station's clock (UTC+1), km/s.
double trackerRate(const TempDir& dir, double seconds) {
    tracker::Station st;
    tracker::SatelliteTable table;
    tracker::loadTracking(st, table, dir.path());
    tracker::ClockReading clock;
    clock.year = 1991;
    clock.month = 2;
    clock.day = 22;
    clock.hour = 2;
    clock.dayFraction = 2.0L / 24;
    const long double day = tracker::dayNumber(clock, st.timeZoneHours) + seconds / 86400.0L;
    return static_cast<double>(tracker::computeRangeRate(table.slots[1], st, day).rangeRateKmPerS);
}

// The receive frequency of a rate, and the transmit frequency that arrives
// on the uplink: heard = sent * (1 - v/c), sent = wanted / (1 - v/c).
double heard(double atSatelliteHz, double rateKmPerS) {
    return atSatelliteHz * (1 - rateKmPerS / lightKmPerS);
}
double toTransmit(double atSatelliteHz, double rateKmPerS) {
    return atSatelliteHz / (1 - rateKmPerS / lightKmPerS);
}

// True when `receiveHz` is the downlink heard at one of the seconds 0 to
// `lastSecond`: within the Doppler of two neighbouring seconds (velka
// computes between them), plus the rounding to whole Hz.
bool heardAtSomeSecond(const TempDir& dir, double receiveHz, long lastSecond) {
    for (long second = 0; second <= lastSecond; ++second) {
        const double a = heard(downlinkHz, trackerRate(dir, second));
        const double b = heard(downlinkHz, trackerRate(dir, second + 1));
        if (receiveHz >= std::min(a, b) - 1 && receiveHz <= std::max(a, b) + 1)
            return true;
    }
    return false;
}

// The dummy rig starts on 145 MHz receive and 146 MHz transmit: true once
// velka has set both sides (within 10 s). The rig is tuned by a thread of
// its own, so the screen may show the radio's rows a moment before.
bool tunedByVelka(const RigDaemon& daemon) {
    return waitUntil(
        [&] {
            const std::string receive = daemon.ask("f");
            const std::string transmit = daemon.ask("i");
            return !receive.empty() && receive != "145000000" && !transmit.empty() &&
                   transmit != "146000000";
        },
        10);
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool following(const Screen& s) {
    return at(s, 7, 23, followPrompt.size()) == followPrompt &&
           at(s, 2, 22, 21) == "Radialgeschwindigkeit";
}

const std::string radioOnlyPrompt = "folgt dem Satelliten - abbrechen mit ESCape";
const std::string noRotorLine = "Kein Rotor eingestellt: nur das Funkgerät folgt dem Satelliten.";
const std::string offsetKeys = "Uplink-Versatz: Bild auf/Bild ab 10 Hz, Tasten + und - 100 Hz";
const std::string keepQuestion = "Versatz geändert: in FUNK.DAT behalten? (J/N)";

// The follow screen of the radio alone (the screen is read as UTF-8, so a
// row's umlauts take two bytes each).
bool followingWithoutRotor(const Screen& s) {
    return at(s, 7, 23, radioOnlyPrompt.size()) == radioOnlyPrompt &&
           at(s, 2, 17, noRotorLine.size()) == noRotorLine &&
           at(s, 2, 22, 21) == "Radialgeschwindigkeit";
}

// A terminal, the fake clock and the daemon with its client; the daemon's
// dummy rig, and a directory whose SAT.DAT and FUNK.DAT point to it.
class VelkaRadio : public ::testing::Test {
  protected:
    void SetUp() override {
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
        ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rigctld);
        daemon_.emplace();
        prepare(dir, daemon_->address());
    }
    std::optional<RigDaemon> daemon_;
    RigDaemon& daemon() { return *daemon_; }
    TempDir dir;
};

// A running clock ten times as fast: what the rig is tuned to is the
// tracker's range rate of one of the seconds gone by, on both sides, and the
// screen says the same; the mode stands on both sides.
TEST_F(VelkaRadio, TunesBothSidesForTheTrackersRangeRate) {
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("@1991-02-22 02:00:00 x10"));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));
    std::vector<Tuned> readings;
    for (int i = 0; i < 3; ++i) {
        readings.push_back(tunedNow(daemon()));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    const double realSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_EQ(daemon().ask("m"), "USB");
    EXPECT_EQ(daemon().ask("x"), "USB");
    const Screen s = t.lastScreen();
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();

    const long lastSecond = static_cast<long>(10 * (realSeconds + 1));
    for (const Tuned& r : readings) {
        SCOPED_TRACE(std::to_string(r.receiveHz) + " / " + std::to_string(r.transmitHz));
        EXPECT_TRUE(heardAtSomeSecond(dir, r.receiveHz, lastSecond));
        // The uplink for the same rate as the downlink: the rate out of the
        // receive side, within its rounding (0.5 Hz of 146 MHz is 1.5 Hz of 435).
        const double rate = (1 - r.receiveHz / downlinkHz) * lightKmPerS;
        EXPECT_NEAR(r.transmitHz, toTransmit(uplinkHz, rate), 2.5);
    }
    // The screen's frequencies are of the same kind: a downlink near 145.95 MHz.
    EXPECT_EQ(at(s, 2, 24, 14), "Downlink 145.9") << dump(s);
    EXPECT_NE(at(s, 2, 22, 60).find("km/s  Doppler "), std::string::npos) << dump(s);
}

// The operator turns the dial 1 kHz up: velka takes it as the new downlink
// and moves the uplink of the inverting transponder as much down at the
// satellite, within a second or two, so that downlink plus uplink at the
// satellite stays what FUNK.DAT gives. (A clock that runs in real time: a
// frozen one would freeze velka's waiting for keys, too.)
TEST_F(VelkaRadio, TheDialMovesTheUplinkTheOtherWay) {
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("@1991-02-22 02:00:00"));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));
    const Tuned before = tunedNow(daemon());
    ASSERT_TRUE(heardAtSomeSecond(dir, before.receiveHz, long(secondsSince(started)) + 1));

    daemon().values({"F", std::to_string(long(before.receiveHz + 1000))});
    Tuned after;
    EXPECT_TRUE(waitUntil(
        [&] {
            after = tunedNow(daemon());
            return after.transmitHz < before.transmitHz - 900;
        },
        5))
        << after.transmitHz;
    const long lastSecond = long(secondsSince(started)) + 1;
    // The dial stays where the operator left it, moved on by the Doppler only.
    EXPECT_NEAR(after.receiveHz, before.receiveHz + 1000, 20);
    // At the satellite: downlink heard / k, uplink sent * k, k = 1 - v/c for
    // the tracker's rate of one of the seconds gone by.
    bool paired = false;
    for (long second = 0; second <= lastSecond && !paired; ++second) {
        const double k = 1 - trackerRate(dir, second) / lightKmPerS;
        paired =
            std::fabs(after.receiveHz / k + after.transmitHz * k - (downlinkHz + uplinkHz)) < 4;
    }
    EXPECT_TRUE(paired) << after.receiveHz << " / " << after.transmitHz;
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
}

// The operator takes the receiver to 1 MHz (another band): velka says so on
// the status row, leaves the receiver there and the transmitter on the last
// good uplink; nothing negative or off the band is ever sent. Back on the
// passband, it is tuned again.
TEST_F(VelkaRadio, ReceiverTakenOffThePassbandIsLeftThere) {
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("@1991-02-22 02:00:00"));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));
    const Tuned before = tunedNow(daemon());
    ASSERT_GT(before.transmitHz, 435000000);

    daemon().values({"F", "1000000"});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[20]) ==
               " Funkger\xC3\xA4t empf\xC3\xA4ngt 1.000000 MHz, weit ab vom Downlink: nicht "
               "nachgef\xC3\xBChrt";
    })) << dump(t.lastScreen());
    // Three seconds on: still there, the uplink where it was (velka moves it
    // by the Doppler no more while the receiver is away).
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const Tuned away = tunedNow(daemon());
    EXPECT_EQ(away.receiveHz, 1000000);
    EXPECT_EQ(away.transmitHz, before.transmitHz);
    EXPECT_EQ(at(t.lastScreen(), 2, 24, 14), "Downlink 145.9") << dump(t.lastScreen());

    // Back, 1 kHz above where velka had it: a turn of the dial again.
    daemon().values({"F", std::to_string(long(before.receiveHz + 1000))});
    EXPECT_TRUE(
        waitUntil([&] { return tunedNow(daemon()).transmitHz < before.transmitHz - 900; }, 5));
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) { return trimmed(s[20]).empty(); }))
        << dump(t.lastScreen());
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
}

// Below the horizon the radio waits on the frequencies of the next AOS: the
// range rate the tracker gives at the rise that the screen names. (The clock
// stands still: velka tunes once, at the start.)
TEST_F(VelkaRadio, BelowTheHorizonTunedForTheNextRise) {
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("1991-02-22 15:00:00"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[14].rfind(" Aufgang ", 0) == 0 && following(s);
    })) << dump(t.lastScreen());
    const Screen s = t.lastScreen();
    int day, month, year, hour, minute, second;
    ASSERT_EQ(std::sscanf(s[14].c_str(), " Aufgang %d.%d.%d %d:%d:%d UTC", &day, &month, &year,
                          &hour, &minute, &second),
              6)
        << s[14];
    ASSERT_EQ(day, 22);
    // UTC, the station's clock an hour ahead; seconds after 02:00 on that clock.
    const long rise = (hour + 1) * 3600L + minute * 60L + second - 2 * 3600L;
    const double rate = trackerRate(dir, rise);
    const long receive = long(std::nearbyint(heard(downlinkHz, rate)));
    const std::string transmit = std::to_string(long(std::nearbyint(toTransmit(uplinkHz, rate))));
    EXPECT_TRUE(waitUntil(
        [&] {
            return daemon().ask("f") == std::to_string(receive) && daemon().ask("i") == transmit;
        },
        10))
        << daemon().ask("f") << " / " << daemon().ask("i") << ", expected " << receive << " / "
        << transmit << " for " << rate << " km/s";
    EXPECT_NE(s[21].find("(für den Aufgang)"), std::string::npos) << dump(s);
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
}

TEST_F(VelkaRadio, ClosedPortAtStartEndsWithStatus1) {
    const std::string closed = "127.0.0.1:" + std::to_string(freePort());
    prepare(dir, closed);
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("1991-02-22 02:00:00"));
    ASSERT_TRUE(t.endsWithStatus(1));
    const Screen s = t.screen();
    std::string shown;
    for (const auto& line : s) shown += trimmed(line) + "\n";
    EXPECT_NE(shown.find("Funkgerät an " + closed + " nicht erreichbar: "), std::string::npos)
        << dump(s);
    EXPECT_NE(shown.find("Connection refused"), std::string::npos) << dump(s);
    EXPECT_NE(shown.find("\n\nVELKA abgebrochen...\n"), std::string::npos) << dump(s);
    // The rotor was not touched.
    EXPECT_FALSE(dir.exists("port.bin"));
    t.expectTerminalRestored();
}

// The daemon goes away: the status row says so, velka tries again once a
// second and tunes again once the daemon is back (where the new dummy's own
// frequency is no turn of the dial).
TEST_F(VelkaRadio, LostDaemonOnTheStatusRowThenTunedAgain) {
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("@1991-02-22 02:00:00"));
    ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));

    daemon().stop();
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return at(s, 2, 21, 19) == "Funkgerätefehler: " &&
               trimmed(s[20]).ends_with(" - neuer Versuch in 1 s");
    })) << dump(t.lastScreen());

    daemon().start();
    // The new dummy starts on 145 MHz: velka tunes it anew, not taking that for the dial.
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string f = daemon().ask("f");
            return !f.empty() && f != "145000000" &&
                   heardAtSomeSecond(dir, std::stod(f), long(secondsSince(started)) + 1);
        },
        10))
        << daemon().ask("f");
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) { return trimmed(s[20]).empty(); }))
        << dump(t.lastScreen());
    EXPECT_EQ(daemon().ask("m"), "USB");
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
}

// No rotor: the radio alone follows, on the follow screen without the
// rotor's rows, tuned within the same bounds as with a rotor; Esc ends with
// status 0 and no port is touched.
TEST_F(VelkaRadio, WithoutARotorTheRadioFollowsAlone) {
    prepareWithoutRotor(dir, daemon().address());
    const auto started = std::chrono::steady_clock::now();
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("@1991-02-22 02:00:00 x10"));
    ASSERT_TRUE(t.waitForScreen(followingWithoutRotor)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const Tuned r = tunedNow(daemon());
    const long lastSecond = static_cast<long>(10 * (secondsSince(started) + 1));
    const Screen s = t.lastScreen();
    t.keys({"Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();
    EXPECT_TRUE(heardAtSomeSecond(dir, r.receiveHz, lastSecond)) << r.receiveHz;
    const double rate = (1 - r.receiveHz / downlinkHz) * lightKmPerS;
    EXPECT_NEAR(r.transmitHz, toTransmit(uplinkHz, rate), 2.5);
    EXPECT_EQ(daemon().ask("m"), "USB");
    // The satellite's rows, the radio's rows and the key line; none of the rotor's.
    EXPECT_EQ(at(s, 2, 13, 24), "Satellit Velka Oscar 13 ") << dump(s);
    EXPECT_EQ(at(s, 2, 14, 7), "Azimut ") << dump(s);
    EXPECT_FALSE(blank(s[14])) << dump(s);
    EXPECT_EQ(at(s, 2, 24, 14), "Downlink 145.9") << dump(s);
    EXPECT_EQ(at(s, 7, 25, offsetKeys.size()), offsetKeys) << dump(s);
    for (int row : {18, 19, 20}) EXPECT_TRUE(blank(s[row - 1])) << row << "\n" << dump(s);
    EXPECT_FALSE(dir.exists("port.bin"));
}

// Neither rotor nor rig: the message of old, status 1.
TEST_F(VelkaRadio, NeitherRotorNorRigEndsAsBefore) {
    dir.write("SAT.DAT", station);
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("1991-02-22 02:00:00"));
    ASSERT_TRUE(t.endsWithStatus(1));
    std::string shown;
    for (const auto& line : t.screen()) shown += trimmed(line) + "\n";
    EXPECT_NE(shown.find("Das VELKA-Rotorinterface ist nicht aktiviert.\n\nVELKA abgebrochen...\n"),
              std::string::npos)
        << shown;
}

// With the clock standing still, velka tunes once for the rate of that
// second: each DOPPLER rule corrects its sides by 1 - v/c, the other stays
// on FUNK.DAT's frequency, and the offsets are added to both (here with
// the rotor on its simulated port, as a station with one has it).
TEST_F(VelkaRadio, OffsetsOnBothSidesAndEachDopplerRule) {
    const double rate = trackerRate(dir, 0);
    const double heardHz = std::nearbyint(heard(downlinkHz, rate));
    const double sentHz = std::nearbyint(toTransmit(uplinkHz, rate));
    struct Case {
        std::string rule;  // the DOPPLER line, none for the default
        double receiveHz, transmitHz;
    };
    const Case cases[] = {
        {"", heardHz + 350, sentHz - 120},
        {"DOPPLER: BEIDE\r\n", heardHz + 350, sentHz - 120},
        {"DOPPLER: UPLINK\r\n", downlinkHz + 350, sentHz - 120},
        {"DOPPLER: downlink\r\n", heardHz + 350, uplinkHz - 120},
        {"DOPPLER: AUS\r\n", downlinkHz + 350, uplinkHz - 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule.empty() ? "no DOPPLER line" : c.rule);
        TempDir here;
        RigDaemon rig;
        prepare(here, rig.address());
        here.write("FUNK.DAT",
                   frequencyFile + "DOWNLINK-VERSATZ: +350\r\nUPLINK-VERSATZ: -120\r\n" + c.rule);
        Terminal t(here, environment(here), velkaOneUnderFakeClock("1991-02-22 02:00:00"));
        ASSERT_TRUE(t.waitForScreen(following)) << dump(t.lastScreen());
        Tuned r;
        EXPECT_TRUE(waitUntil(
            [&] {
                r = tunedNow(rig);
                return std::fabs(r.receiveHz - c.receiveHz) <= 1 &&
                       std::fabs(r.transmitHz - c.transmitHz) <= 1;
            },
            20))
            << std::to_string(r.receiveHz) << " / " << std::to_string(r.transmitHz) << ", expected "
            << std::to_string(c.receiveHz) << " / " << std::to_string(c.transmitHz);
        EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
            return s[23].find("(+350 Hz)  Uplink ") != std::string::npos &&
                   s[23].find("(-120 Hz)") != std::string::npos;
        })) << dump(t.lastScreen());
        t.keys({"Escape"});
        ASSERT_TRUE(t.endsWithStatus(0));
        EXPECT_FALSE(t.screen().empty());
    }
}

// Page Up and Page Down move the uplink's offset by 10 Hz, + and - by
// 100 Hz, and nothing else; at the end velka asks once whether to keep it:
// J writes it into the block (the rest of the file as it was), N leaves the
// file alone.
TEST_F(VelkaRadio, KeysMoveTheUplinkAloneAndTheOffsetIsKeptOnRequest) {
    for (const std::string answer : {"j", "n"}) {
        SCOPED_TRACE(answer);
        TempDir here;
        RigDaemon rig;
        const std::string file = frequencyFile +
                                 "\r\n; another\r\nSATELLIT: AO-7\r\n"
                                 "DOWNLINK: 145.950000\r\n";
        prepareWithoutRotor(here, rig.address(), file);
        Terminal t(here, environment(here), velkaOneUnderFakeClock("1991-02-22 02:00:00"));
        ASSERT_TRUE(t.waitForScreen(followingWithoutRotor)) << dump(t.lastScreen());
        ASSERT_TRUE(tunedByVelka(rig));
        Tuned before;
        ASSERT_TRUE(waitUntil(
            [&] {
                before = tunedNow(rig);
                return std::fabs(before.receiveHz - heard(downlinkHz, trackerRate(here, 0))) <= 1;
            },
            20));
        // +10 +10 +10 +100 -10 -100 +100: +120 Hz.
        for (const char* key : {"PPage", "PPage", "PPage", "+", "NPage", "-", "+"}) t.keys({key});
        Tuned after;
        EXPECT_TRUE(waitUntil(
            [&] {
                after = tunedNow(rig);
                return after.transmitHz == before.transmitHz + 120;
            },
            20))
            << std::to_string(after.transmitHz) << " after " << std::to_string(before.transmitHz);
        EXPECT_EQ(after.receiveHz, before.receiveHz);
        EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
            return s[23].find(" MHz (+120 Hz)") != std::string::npos;
        })) << dump(t.lastScreen());
        t.keys({"Escape"});
        ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
            return at(s, 7, 23, keepQuestion.size()) == keepQuestion;
        })) << dump(t.lastScreen());
        t.keys({answer});
        ASSERT_TRUE(t.endsWithStatus(0));
        const std::string now = here.read("FUNK.DAT");
        if (answer == "n") {
            EXPECT_EQ(now, file);
            continue;
        }
        const tracker::FrequencyFile read = tracker::readFrequencyFile(here.file("FUNK.DAT"));
        ASSERT_EQ(read.blocks.size(), 2u);
        EXPECT_EQ(read.blocks[0].offsets, (tracker::FrequencyOffsets{0, 120}));
        EXPECT_EQ(read.blocks[1].offsets, (tracker::FrequencyOffsets{0, 0}));
        // The first block's lines as they were, the other block's too.
        EXPECT_EQ(now.substr(0, frequencyFile.size()), frequencyFile);
        EXPECT_TRUE(
            now.ends_with("\r\n\r\n; another\r\nSATELLIT: AO-7\r\nDOWNLINK: 145.950000\r\n"))
            << now;
    }
}

// A FUNK.DAT that cannot be written (its replacement's write fails, as on a
// full disk): velka says so after the screen, ends with status 0, and the
// old file stays, with no stray file beside it.
TEST_F(VelkaRadio, AFrequencyFileThatCannotBeWrittenStaysAsItWas) {
    prepareWithoutRotor(dir, daemon().address());
    std::vector<std::string> command = {
        "/usr/bin/env",
        "LD_PRELOAD=" + testsupport::toolPath(testsupport::OutsideTool::faketime) + ":" +
            ZELKORA_FAILWRITE_LIB,
        "FAKETIME=1991-02-22 02:00:00",
        "ZELKORA_FAIL_WRITE_AT=1",
        testsupport::programPath("velka"),
        "1"};
    const std::vector<std::string> names = dir.list();
    Terminal t(dir, environment(dir), command);
    ASSERT_TRUE(t.waitForScreen(followingWithoutRotor)) << dump(t.lastScreen());
    ASSERT_TRUE(tunedByVelka(daemon()));
    t.keys({"PPage"});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[23].find(" MHz (+10 Hz)") != std::string::npos;
    })) << dump(t.lastScreen());
    t.keys({"Escape"});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return at(s, 7, 23, keepQuestion.size()) == keepQuestion;
    })) << dump(t.lastScreen());
    t.keys({"J"});
    ASSERT_TRUE(t.endsWithStatus(0));
    std::string shown;
    for (const auto& line : t.screen()) shown += trimmed(line) + "\n";
    EXPECT_NE(shown.find("Versatz nicht in FUNK.DAT geschrieben, die Datei bleibt, wie sie war: "),
              std::string::npos)
        << shown;
    EXPECT_EQ(dir.read("FUNK.DAT"), frequencyFile);
    std::vector<std::string> left;
    for (const std::string& name : dir.list()) {
        if (std::find(names.begin(), names.end(), name) == names.end() &&
            !name.starts_with("velka") && !name.starts_with("stty") && name != "run.sh" &&
            name != "tmux.sock")
            left.push_back(name);
    }
    EXPECT_TRUE(left.empty()) << left.front();
}

// A block with a downlink alone: the receiver is tuned for the Doppler, the
// transmitter left alone, the status row clear and no key line for
// an uplink.
TEST_F(VelkaRadio, ABlockWithADownlinkAloneTunesTheReceiver) {
    prepareWithoutRotor(dir, daemon().address(),
                        "SATELLIT: velka oscar 13\r\nDOWNLINK: 145.950000\r\nMODUS: FM\r\n");
    Terminal t(dir, environment(dir), velkaOneUnderFakeClock("1991-02-22 02:00:00"));
    ASSERT_TRUE(t.waitForScreen(followingWithoutRotor)) << dump(t.lastScreen());
    const std::string expected =
        std::to_string(long(std::nearbyint(heard(downlinkHz, trackerRate(dir, 0)))));
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::string f = daemon().ask("f");
            return !f.empty() && std::fabs(std::stod(f) - std::stod(expected)) <= 1;
        },
        20))
        << daemon().ask("f") << ", expected " << expected;
    // No transmit frequency asked for: the rig never put into split.
    EXPECT_EQ(daemon().ask("s"), "0");
    EXPECT_EQ(daemon().ask("m"), "FM");
    const Screen s = t.lastScreen();
    EXPECT_TRUE(trimmed(s[20]).empty()) << dump(s);
    EXPECT_TRUE(blank(at(s, 1, 25, 80))) << dump(s);
    EXPECT_EQ(s[23].find("Uplink"), std::string::npos) << dump(s);
    t.keys({"PPage", "Escape"});
    ASSERT_TRUE(t.endsWithStatus(0));
}

}  // namespace
