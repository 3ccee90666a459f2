// velka with a Hamlib rotor, as a person uses it in a terminal: the manual
// keys checked against what the real daemon's rotor reports, the failures
// at start against a closed port, and a daemon lost while velka runs.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/programs/rotor_daemon.hpp"
#include "tests/programs/velka_terminal.hpp"

namespace {

using namespace velkatest;

const std::string bannerUtf8 = "Zelkora Hilfsprogramm VELKA v1.0  (c) Zelkora-Projekt, MIT-Lizenz";
const std::string manualPrompt = "steuern mit Cursortasten - abbrechen mit ESCape";

// The stop at south, in the rotor's terms -180: the start direction, north,
// is 0 for the rotor, a short way for the dummy.
std::string stationFile(const std::string& model, const std::string& port) {
    std::string text = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nROTOR: " + model +
                       "\r\nANSCHLAG: -180\r\n";
    if (!port.empty())
        text += "ROTORPORT: " + port + "\r\n";
    return text;
}

std::string trimmed(std::string s) {
    return s.erase(s.find_last_not_of(' ') + 1);
}

TEST(VelkaHamlib, ManualKeysTurnTheDaemonsRotor) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    RotorDaemon daemon;
    TempDir dir;
    dir.write("SAT.DAT", stationFile("2", daemon.address()));
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return at(s, 20, 23, manualPrompt.size()) == manualPrompt;
    })) << dump(t.lastScreen());
    Screen s = t.lastScreen();
    EXPECT_EQ(s[0], bannerUtf8);
    EXPECT_EQ(s[2], "Hamlib-Rotor Hamlib NET rotctl (Modell 2)");
    EXPECT_EQ(s[3], "Anschluss " + daemon.address());
    // A Hamlib rotor's stops are the ends of its range.
    EXPECT_EQ(s[5], " Anschl\xC3\xA4ge bei -180 und 450 Grad");
    // The daemon passes on its dummy rotor's range.
    EXPECT_EQ(s[7], " Azimut    von -180 bis 450 Grad");
    EXPECT_EQ(s[8], " Elevation von 0 bis 90 Grad");
    EXPECT_EQ(trimmed(at(s, 24, 17, 40)), "Azimut.....: 0      Rotor : 0.0");
    EXPECT_EQ(trimmed(at(s, 24, 19, 40)), "Elevation..: 45     Rotor : 45.0");
    EXPECT_EQ(at(s, 44, 18, 8), "meldet: ");

    // Start north, elevation 45: 180 steps clockwise of the stop, 0 for the rotor.
    auto p = daemon.settledPosition();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 0, 0.01);
    EXPECT_NEAR(p->elevation, 45, 0.01);

    // Three steps clockwise, two up, then five counter-clockwise: azimuth 358,
    // two steps short of north, which the rotor calls -2.
    t.pressRepeatedly("Right", 3);
    t.pressRepeatedly("Up", 2);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(at(s, 24, 17, 40)) == "Azimut.....: 3      Rotor : 3.0" &&
               trimmed(at(s, 24, 19, 40)) == "Elevation..: 47     Rotor : 47.0";
    })) << dump(t.lastScreen());
    p = daemon.settledPosition();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 3, 0.01);
    EXPECT_NEAR(p->elevation, 47, 0.01);
    // The rotor's report shows up below what was sent.
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(at(s, 44, 18, 20)) == "meldet: 3.0" &&
               trimmed(at(s, 44, 20, 20)) == "meldet: 47.0";
    })) << dump(t.lastScreen());

    t.pressRepeatedly("Left", 5);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(at(s, 24, 17, 40)) == "Azimut.....: 358    Rotor : -2.0";
    })) << dump(t.lastScreen());
    p = daemon.settledPosition();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, -2, 0.01);

    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    Screen after = t.screen();
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(blank(after[row - 1])) << dump(after);
    t.expectTerminalRestored();
}

TEST(VelkaHamlib, FailuresAtStartEndWithStatus1) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    const int closed = freePort();  // nobody listens there
    const SilentPeer silent;
    const std::string closedAddress = "127.0.0.1:" + std::to_string(closed);
    struct Case {
        std::string name;
        std::string model, port;
        std::string message;
    };
    const Case cases[] = {
        {"closed port", "2", closedAddress,
         "Rotor an " + closedAddress + " nicht erreichbar: failed to connect to " + closedAddress +
             " (Connection refused)"},
        {"rotor that does not answer", "2", silent.address(),
         "Rotor an " + silent.address() + " antwortet nicht."},
        {"unknown model", "4711", "", "Rotormodell 4711 ist Hamlib unbekannt (Liste: rotctl -l)."},
        {"model no number", "GS-232", "",
         "Rotormodell GS-232 ist Hamlib unbekannt (Liste: rotctl -l)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("SAT.DAT", stationFile(c.model, c.port));
        Terminal t(dir, {{"LC_ALL", "C.UTF-8"}});
        ASSERT_TRUE(t.endsWithStatus(1));
        Screen s = t.screen();
        EXPECT_EQ(s[0], bannerUtf8) << dump(s);
        EXPECT_TRUE(blank(s[1]));
        // One line, broken at its blanks where it is wider than the row
        // (never inside a word), an empty line, the end.
        std::vector<std::string> shown;
        int row = 2;
        while (row < 25 && !blank(s[row])) shown.push_back(trimmed(s[row++]));
        EXPECT_EQ(shown, rowsBrokenAtBlanks(c.message)) << dump(s);
        EXPECT_TRUE(blank(s[row]));
        EXPECT_EQ(s[row + 1], "VELKA abgebrochen...");
        for (int r = row + 2; r < 25; ++r) EXPECT_TRUE(blank(s[r])) << dump(s);
        t.expectTerminalRestored();
    }
}

// The daemon goes away while velka runs: the status line says so, velka
// tries again once a second, and takes up again when the daemon is back.
TEST(VelkaHamlib, LostDaemonShowsOnTheStatusLineAndIsTakenUpAgain) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    RotorDaemon daemon;
    TempDir dir;
    dir.write("SAT.DAT", stationFile("2", daemon.address()));
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return at(s, 20, 23, manualPrompt.size()) == manualPrompt;
    })) << dump(t.lastScreen());

    daemon.stop();
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[20].rfind(" Rotorfehler: ", 0) == 0 && at(s, 44, 18, 9) == "meldet: -";
    })) << dump(t.lastScreen());
    // However long the reason, the row ends with what velka does about it.
    EXPECT_EQ(trimmed(t.lastScreen()[20]).substr(trimmed(t.lastScreen()[20]).size() - 22),
              "- neuer Versuch in 1 s")
        << dump(t.lastScreen());
    t.keys({"Right"});  // a direction to take up once the rotor is back
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(at(s, 24, 17, 40)) == "Azimut.....: 1      Rotor : 1.0";
    })) << dump(t.lastScreen());

    daemon.start();
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return blank(s[20]); }))
        << dump(t.lastScreen());
    auto p = daemon.settledPosition();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 1, 0.01);
    EXPECT_NEAR(p->elevation, 45, 0.01);

    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();
}

// The daemon stalls for longer than Hamlib waits (stopped, then continued):
// its late replies must not be read as answers to later questions. velka
// opens the connection anew, takes up the direction it has not sent and
// shows what the rotor reports again.
TEST(VelkaHamlib, StalledDaemonIsTakenUpAgainWithoutItsLateReplies) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::rotctld);
    RotorDaemon daemon;
    TempDir dir;
    dir.write("SAT.DAT", stationFile("2", daemon.address()));
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return at(s, 20, 23, manualPrompt.size()) == manualPrompt &&
               trimmed(at(s, 44, 18, 20)) == "meldet: 0.0";
    })) << dump(t.lastScreen());

    daemon.pause();
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[20].rfind(" Rotorfehler: ", 0) == 0 && at(s, 44, 18, 9) == "meldet: -";
    })) << dump(t.lastScreen());
    t.keys({"Right", "Right"});
    std::this_thread::sleep_for(std::chrono::seconds(6));
    daemon.resume();

    // A connection tried while the daemon stood still may wait in the
    // kernel's backlog until a retransmitted SYN gets through: up to a minute
    // on a busy machine.
    auto takenUp = [](const Screen& s) {
        return blank(s[20]) && trimmed(at(s, 44, 18, 20)) == "meldet: 2.0" &&
               trimmed(at(s, 44, 20, 20)) == "meldet: 45.0";
    };
    bool back = false;
    for (int wait = 0; wait < 3 && !back; ++wait) back = t.waitForScreen(takenUp);
    ASSERT_TRUE(back) << dump(t.lastScreen());
    EXPECT_EQ(trimmed(at(t.lastScreen(), 24, 17, 40)), "Azimut.....: 2      Rotor : 2.0");
    auto p = daemon.settledPosition();
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->azimuth, 2, 0.01);
    EXPECT_NEAR(p->elevation, 45, 0.01);
    // The screen goes on following the rotor: another key, another report.
    t.keys({"Left"});
    EXPECT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(at(s, 44, 18, 20)) == "meldet: 1.0";
    })) << dump(t.lastScreen());

    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    t.expectTerminalRestored();
}

}  // namespace
