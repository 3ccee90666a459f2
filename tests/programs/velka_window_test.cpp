// velka on real stations: a window smaller than 80x25 and its resize, Ctrl-L,
// Ctrl-Space before a cursor key, the command line it refuses, and what the
// station file and the tracker assumed said before the screen starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/programs/velka_terminal.hpp"

namespace {

using namespace velkatest;

const std::string keywordOnly = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nVELKA\r\n";
const std::string prompt = "steuern mit Cursortasten - abbrechen mit ESCape";
constexpr std::size_t frameSize = 49;
// faketime preloads its library ahead of a sanitizer's runtime.
const std::string fakeClockAsan = "verify_asan_link_order=0";

std::string trimmed(std::string s) {
    return s.erase(s.find_last_not_of(' ') + 1);
}

// The rows of the screen joined with one blank each, as a reader takes a
// line the window has broken.
std::string joined(const Screen& s) {
    std::string text;
    for (const auto& row : s) {
        if (blank(row))
            continue;
        text += (text.empty() ? "" : " ") + trimmed(row);
    }
    return text;
}

// The whole manual screen of the interface with the defaults, at azimuth
// `azimuth` (value `value`).
bool wholeScreen(const Screen& s, const std::string& azimuth, const std::string& value) {
    return s[0].rfind("Zelkora Hilfsprogramm VELKA v1.0", 0) == 0 &&
           s[2] == "Abgleich des Rotorinterface IF-100/PC" &&
           trimmed(s[7]) == " Anschlag RECHTS = 255  - das sind 180 Grad" &&
           trimmed(at(s, 24, 17, 40)) == "Azimut.....: " + azimuth +
                                             std::string(7 - azimuth.size(), ' ') +
                                             "Rotor : " + value &&
           trimmed(at(s, 24, 19, 40)) == "Elevation..: 45     Rotor : 64" &&
           at(s, 20, 23, prompt.size()) == prompt;
}

// velka 1 on the simulated port `port`, its clock set by faketime's `fakeClock`.
std::map<std::string, std::string> followEnvironment(const std::string& port) {
    return {{"LC_ALL", "C.UTF-8"},
            {"TZ", "UTC"},
            {"ASAN_OPTIONS", fakeClockAsan},
            {"ZELKORA_LPT_SIM", port}};
}

void resize(const Terminal& t, int columns, int rows) {
    RunResult r =
        t.tmux({"resize-window", "-x", std::to_string(columns), "-y", std::to_string(rows)});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
}

TEST(VelkaWindow, SmallWindowSaysSoAndTheScreenComesBackWhole) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    const std::string port = dir.file("port.bin");
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}, {"ZELKORA_LPT_SIM", port}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "0", "128"); }))
        << dump(t.lastScreen());

    // 60 columns: the line is broken at a blank, nothing else stands there.
    resize(t, 60, 18);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return joined(s) == "VELKA braucht ein Fenster von 80x25 Zeichen, dieses hat 60x18.";
    })) << dump(t.lastScreen());
    // The keys still steer: two frames for a step (sent, and sent again).
    const std::size_t before = fileSize(port);
    t.keys({"Right"});
    ASSERT_TRUE(waitUntil([&] { return fileSize(port) == before + 2 * frameSize; }));
    EXPECT_EQ(joined(t.screen()), "VELKA braucht ein Fenster von 80x25 Zeichen, dieses hat 60x18.");

    // Large enough again: the whole screen, the step taken in the meantime on it.
    resize(t, 80, 25);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "1", "128"); }))
        << dump(t.lastScreen());

    // A shrink to 20x5 and back leaves nothing missing.
    resize(t, 20, 5);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return joined(s).rfind("VELKA braucht ein", 0) == 0 && blank(s[5]);
    })) << dump(t.lastScreen());
    resize(t, 80, 25);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "1", "128"); }))
        << dump(t.lastScreen());

    // Ctrl-L draws it all again (and, like any key, sends the frame again).
    t.keys({"C-l"});
    ASSERT_TRUE(waitUntil([&] { return fileSize(port) == before + 3 * frameSize; }));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "1", "128"); }))
        << dump(t.lastScreen());

    // Esc ends in a small window too.
    resize(t, 40, 10);
    ASSERT_TRUE(t.waitForScreen(
        [](const Screen& s) { return joined(s).rfind("VELKA braucht ein Fenster", 0) == 0; }));
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
}

// Following goes on in a small window: frames keep coming while the
// satellite moves (the built-in set's pass of 22 February 1991, 2:05 at x20).
TEST(VelkaWindow, FollowingGoesOnInASmallWindow) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    const std::string port = dir.file("port.bin");
    Terminal t(dir, followEnvironment(port), velkaOneUnderFakeClock("@1991-02-22 02:05:00 x20"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return trimmed(s[14]) ==
               " Der Satellit steht \xC3\xBC"
               "ber dem Horizont.";
    })) << dump(t.lastScreen());
    resize(t, 70, 20);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return joined(s) == "VELKA braucht ein Fenster von 80x25 Zeichen, dieses hat 70x20.";
    })) << dump(t.lastScreen());
    const std::size_t before = fileSize(port);
    EXPECT_TRUE(waitUntil([&] { return fileSize(port) >= before + 2 * frameSize; }, 30));
    resize(t, 80, 25);
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[12].rfind(" Satellit ", 0) == 0 && trimmed(at(s, 24, 17, 12)) == "Azimut.....:";
    })) << dump(t.lastScreen());
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
}

// Stale elements are said on the follow screen, on the row above the
// satellite's: the built-in set's epoch is day 53.11379 of 1991 (22 February,
// 2:43:51 UTC), so at 1 June 1991 12:00 local time (11:00 UTC, day 152.45833)
// its age is 99.3445 days, 99.3 as shown.
TEST(VelkaWindow, StaleElementsOnTheFollowScreen) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    Terminal t(dir, followEnvironment(dir.file("port.bin")),
               velkaOneUnderFakeClock("1991-06-01 12:00:00"));
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) {
        return s[11].rfind(" Die Bahndaten von ", 0) == 0 &&
               s[11].find(" sind 99.3 Tage alt (mehr als 14)") != std::string::npos;
    })) << dump(t.lastScreen());
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
}

// A station file on UTC+1 (ZEITZONE -1) on a machine whose clock runs on
// UTC: every direction is an hour off. With fresh elements (the clock at the
// built-in set's epoch) the follow screen says so on the warning row, cut to
// the row, and once velka has ended the whole line stands below the cleared
// screen, where the screen had covered it.
TEST(VelkaWindow, ClockOfAnotherZoneOnTheScreenAndAfterTheEnd) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    const std::string clockLine =
        "ZEITZONE -1, die Uhr dieses Rechners geht nach UTC+0: ZEITZONE 0 eintragen oder mit "
        "TZ=UTC starten";
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    Terminal t(dir, followEnvironment(dir.file("port.bin")),
               velkaOneUnderFakeClock("1991-02-22 03:00:00"));
    ASSERT_TRUE(t.waitForScreen([&](const Screen& s) {
        return s[11] == " " + clockLine.substr(0, 78) && s[12] == " Satellit Velka Oscar 13";
    })) << dump(t.lastScreen());
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    // Standard error's line, wrapped at the window's 80 columns.
    auto withoutBlanks = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
        return text;
    };
    EXPECT_TRUE(waitUntil([&] {
        const Screen s = t.screen();
        return withoutBlanks(s[0] + s[1]) == withoutBlanks(clockLine) && blank(s[2]);
    })) << dump(t.screen());
}

// Ctrl-Space sends a NUL byte: no key, and the cursor key behind it counts.
TEST(VelkaWindow, CtrlSpaceLosesNoKey) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    const std::string port = dir.file("port.bin");
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}, {"ZELKORA_LPT_SIM", port}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "0", "128"); }))
        << dump(t.lastScreen());
    const std::size_t start = fileSize(port);
    t.keys({"C-Space", "Right", "C-Space", "Right"});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return wholeScreen(s, "2", "129"); }))
        << dump(t.lastScreen());
    // Two steps of two frames each: the NUL bytes sent nothing.
    EXPECT_TRUE(waitUntil([&] { return fileSize(port) == start + 4 * frameSize; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(fileSize(port), start + 4 * frameSize);
    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
}

TEST(VelkaCommandLine, AnythingButOneSlotDigitGetsTheUsageLine) {
    for (std::vector<std::string> args :
         {std::vector<std::string>{"12"}, {"x"}, {"1", "2"}, {"0"}, {""}, {"--hilfe"}}) {
        TempDir dir;
        dir.write("SAT.DAT", keywordOnly);
        RunOptions options;
        options.args = args;
        options.timeoutSeconds = 10;
        RunResult r =
            testsupport::runProgram(testsupport::programPath("velka"), dir.path(), options);
        EXPECT_EQ(r.exitStatus, 2) << args[0];
        EXPECT_EQ(r.out, "") << args[0];
        EXPECT_EQ(r.err, "Aufruf: velka [<Satellit>], <Satellit> ist eine Ziffer 1 bis 9.\n")
            << args[0];
    }
    // --help: both forms of the call, and their descriptions, in one column.
    RunOptions options;
    options.args = {"--help"};
    RunResult r = testsupport::runProgram(testsupport::programPath("velka"), "/", options);
    ASSERT_EQ(r.exitStatus, 0);
    const std::size_t second = r.out.find('\n') + 1;
    const std::string first = r.out.substr(0, second - 1);
    const std::string next = r.out.substr(second, r.out.find('\n', second) - second);
    EXPECT_EQ(first.find("velka"), next.find("velka")) << r.out;
    EXPECT_EQ(first.find("Abgleich"), next.find("dem Satelliten")) << r.out;
}

// What velka assumed is said on standard error before the screen (here: before
// it finds no terminal): station values beyond their key's range, and stale
// elements (the built-in set of February 1991, followed in June).
TEST(VelkaCommandLine, WarningsBeforeTheScreen) {
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly + "RECHTS: 999\r\nLINKS: -50\r\nLPT: 9\r\nOBEN: 127\r\n");
    RunOptions options;
    options.args = {"1"};
    options.fakeTime = "1991-06-01 12:00:00";
    options.env["ZELKORA_LPT_SIM"] = dir.file("port.bin");
    options.timeoutSeconds = 20;
    RunResult r = testsupport::runProgram(testsupport::programPath("velka"), dir.path(), options);
    EXPECT_EQ(r.exitStatus, 1);
    // 999 keeps its low byte, 999 - 3 * 256 = 231; -50 is 256 - 50 = 206; LPT 9 is
    // index 8, of which the two low bits 0 leave LPT1.
    const std::string expected =
        "SAT.DAT Zeile 5: RECHTS 999 liegt au\xE1"
        "erhalb von 0 bis 255; es gilt 231.\n"
        "SAT.DAT Zeile 6: LINKS -50 liegt au\xE1"
        "erhalb von 0 bis 255; es gilt 206.\n"
        "SAT.DAT Zeile 7: LPT 9 liegt au\xE1"
        "erhalb von 1 bis 4; es gilt 1.\n";
    EXPECT_EQ(r.err.substr(0, expected.size()), expected) << r.err;
    EXPECT_NE(r.err.find("Tage alt (mehr als 14): die Position ist ungenau."), std::string::npos)
        << r.err;
    EXPECT_FALSE(dir.exists("port.bin"));
}

}  // namespace
