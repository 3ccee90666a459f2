// velka as a person uses it: in a terminal (a tmux pane of 80 x 25), keys
// typed, the screen read back, and the bytes that reach the simulated port.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/programs/velka_terminal.hpp"
#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

using velkatest::at;
using velkatest::blank;
using velkatest::dump;
using velkatest::fileOrEmpty;
using velkatest::fileSize;
using velkatest::frame;
using velkatest::Screen;
using velkatest::Terminal;
using velkatest::waitUntil;

// The banner is plain ASCII, so it reads the same in every encoding.
const std::string bannerUtf8 = "Zelkora Hilfsprogramm VELKA v1.0  (c) Zelkora-Projekt, MIT-Lizenz";
// Output without a UTF-8 locale is compared in CP437, so the expected texts name their banner by
// encoding. The copy has to stand below bannerUtf8, since globals of one file are initialised in
// the order they are written.
const std::string bannerCp437 = bannerUtf8;
const std::string prompt = "steuern mit Cursortasten - abbrechen mit ESCape";

std::string completeStationFile() {
    return testsupport::readFile(testsupport::sourcePath("tests/fixtures/rotor/SAT.DAT"));
}
// The VELKA line is what activates the interface: the "not activated" case below has the same
// first three lines without it and ends with status 1. No end stops are given, so the tests that
// use this text run on the defaults 255, 0, 127 and 0.
const std::string keywordOnly = "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nVELKA\r\n";

// velka with the simulated port and a UTF-8 terminal.
struct Session {
    // The initialiser of port calls dir.file, which works because dir is declared before port and
    // is therefore constructed first.
    explicit Session(const std::string& stationFile, std::map<std::string, std::string> extra = {})
        : port(dir.file("port.bin")) {
        dir.write("SAT.DAT", stationFile);
        std::map<std::string, std::string> env = {{"LC_ALL", "C.UTF-8"}, {"ZELKORA_LPT_SIM", port}};
        // Entries of extra are assigned last, so a caller can replace LC_ALL or the port path as
        // well as add variables.
        for (auto& [key, value] : extra) env[key] = value;
        // The terminal is held in an optional so that it can be started here, once SAT.DAT is
        // written and the environment is complete.
        terminal.emplace(dir, env);
    }

    std::string sent() const { return fileOrEmpty(port); }
    // Waits for at least count bytes and then demands exactly count, so a frame too many fails as
    // surely as one too few. A surplus that arrives after this check shows up at the next wait,
    // because the tests count from the first byte of the session.
    bool waitForBytes(std::size_t count) const {
        return waitUntil([&] { return fileSize(port) >= count; }) && fileSize(port) == count;
    }
    // The last `n` frames sent.
    std::string lastFrames(int n) const {
        // With fewer than n frames in the file the result is empty, so a comparison with real
        // frames fails instead of substr throwing on a position that wrapped below zero. The 49 is
        // written out because frameSize is declared after this struct.
        std::string bytes = sent();
        std::size_t length = 49 * static_cast<std::size_t>(n);
        return bytes.size() >= length ? bytes.substr(bytes.size() - length) : std::string();
    }
    // The expected texts carry their trailing blanks: five columns for the azimuth, four for the
    // other fields. "0   " after "45  " thus proves that no digit of the longer number was left
    // behind. Columns and rows passed to at() count from 1, while indices into a Screen count from
    // 0. The prompt must be there too, so a half-drawn screen does not match.
    bool waitForPosition(const std::string& azimuth, const std::string& azimuthValue,
                         const std::string& elevation, const std::string& elevationValue) {
        return terminal->waitForScreen([&](const Screen& s) {
            return at(s, 37, 17, 5) == azimuth && at(s, 52, 17, 5) == azimuthValue &&
                   at(s, 37, 19, 4) == elevation && at(s, 52, 19, 4) == elevationValue &&
                   at(s, 20, 23, prompt.size()) == prompt;
        });
    }

    // Members are destroyed in reverse order, so the terminal goes first and the directory with
    // its station file and port file last.
    TempDir dir;
    std::string port;
    std::optional<Terminal> terminal;
};

constexpr std::size_t clearByte = 1;  // the 0 written once at start
// Two values of 8 bits at three bytes a bit make 48, and one closing 0 makes 49.
constexpr std::size_t frameSize = 49;

TEST(Velka, StartScreenAndEsc) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    Session session(completeStationFile());
    Terminal& t = *session.terminal;
    // The values fit a linear scale. Azimuth runs from 180 degrees at value 0 through north to 180
    // degrees at value 255, so 0 degrees is 180 / 360 * 255 = 127.5, shown as 128. Elevation 45 is
    // 45 / 90 * 127 = 63.5, shown as 64.
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  ")) << dump(t.lastScreen());
    const Screen& s = t.lastScreen();
    EXPECT_EQ(s[0], bannerUtf8);
    EXPECT_TRUE(blank(s[1]));
    EXPECT_EQ(s[2], "Abgleich des Rotorinterface IF-100/PC");
    // The 51 columns include the gaps, so stray characters between the fields fail too: 22 for the
    // text, 12 blanks, 7 for the port and 10 blanks, which end just before the address in column
    // 52.
    EXPECT_EQ(at(s, 1, 6, 51),
              " Anschlag bei 180 Grad" + std::string(12, ' ') + "LPT = 1" + std::string(10, ' '));
    EXPECT_EQ(at(s, 52, 6, 16), "Adresse = $0378 ");
    EXPECT_TRUE(blank(s[6]));
    EXPECT_EQ(s[7], " Anschlag RECHTS = 255  - das sind 180 Grad");
    EXPECT_EQ(s[8], " Anschlag LINKS  = 0    - das sind 180 Grad");
    EXPECT_EQ(s[9], " Anschlag OBEN   = 127  - das sind 90 Grad");
    EXPECT_EQ(s[10], " Anschlag UNTEN  = 0    - das sind 0 Grad");
    // These rows belong to following a satellite: velka_window_test.cpp reads the warning in row
    // 12, the satellite's name in row 13 and its state in row 15. Started without a satellite,
    // velka must leave them empty.
    for (int row = 12; row <= 16; ++row) EXPECT_TRUE(blank(s[row - 1])) << row;
    // The label takes 13 columns from column 24, which puts the degrees in column 37 and the rotor
    // value in column 52, the places waitForPosition reads.
    EXPECT_EQ(at(s, 24, 17, 28), "Azimut.....: 0" + std::string(6, ' ') + "Rotor : ");
    EXPECT_EQ(at(s, 24, 19, 28), "Elevation..: 45" + std::string(5, ' ') + "Rotor : ");
    EXPECT_EQ(at(s, 1, 23, 19), std::string(19, ' '));

    // The lines are cleared once, then the start direction goes out.
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize));
    // Elevation comes first, then azimuth, highest bit first. A bit b goes out as the three bytes
    // b, b + 2, b: 64 is 01000000, so its second group is 1, 3, 1 and the others are 0, 2, 0. The
    // brace list keeps the zero bytes, at which a string literal would be cut off.
    const std::string startFrame = {
        0, 2, 0, 1, 3, 1, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0,  // 64
        1, 3, 1, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0,  // 128
        0,
    };
    EXPECT_EQ(session.sent(), std::string(1, '\0') + startFrame);
    EXPECT_FALSE(t.status().has_value());

    t.keys({"Escape"});
    EXPECT_TRUE(t.endsWithStatus(0));
    Screen after = t.screen();
    for (int row = 1; row <= 25; ++row) EXPECT_TRUE(blank(after[row - 1])) << dump(after);
    t.expectTerminalRestored();
    EXPECT_EQ(session.sent().size(), clearByte + frameSize);  // Esc sends nothing
}

// A moving key sends the new direction at once and again at the start of the
// next pass: two frames a press, after the start frame.
TEST(Velka, ClockwiseToTheLastStep) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    Session session(keywordOnly);
    Terminal& t = *session.terminal;
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
    t.pressRepeatedly("Right", 179);
    ASSERT_TRUE(session.waitForPosition("179  ", "254  ", "45  ", "64  ")) << dump(t.lastScreen());
    // The start frame and two for each of the 179 steps are 359 frames, with the clear byte 17592
    // bytes. The exact count shows that no key press was lost or doubled.
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize * (1 + 2 * 179)));
    EXPECT_EQ(session.lastFrames(2), frame(64, 254) + frame(64, 254));

    // One full turn from the counter-clockwise stop: the clockwise end's value.
    t.keys({"Right"});
    // The screen shows 180 degrees at both ends of the turn; the rotor value tells them apart, 255
    // here and 0 at the counter-clockwise stop.
    ASSERT_TRUE(session.waitForPosition("180  ", "255  ", "45  ", "64  ")) << dump(t.lastScreen());
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize * (1 + 2 * 180)));
    EXPECT_EQ(session.lastFrames(2), frame(64, 255) + frame(64, 255));

    // Beyond it nothing moves; the pass sends the same direction once more.
    t.keys({"Right"});
    // The bytes are awaited before the position is looked at, because the screen reads the same
    // before and after this key and would match at once, whether or not the key had been handled.
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize * (1 + 2 * 180 + 1)));
    EXPECT_EQ(session.lastFrames(1), frame(64, 255));
    EXPECT_TRUE(session.waitForPosition("180  ", "255  ", "45  ", "64  "));
}

TEST(Velka, CounterClockwiseToTheStop) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    Session session(keywordOnly);
    Terminal& t = *session.terminal;
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
    t.keys({"Left"});
    // One step left of 0 wraps the degrees to 359, while the value moves on down the scale: 179 /
    // 360 * 255 = 126.8, shown as 127.
    ASSERT_TRUE(session.waitForPosition("359  ", "127  ", "45  ", "64  ")) << dump(t.lastScreen());
    t.pressRepeatedly("Left", 179);
    ASSERT_TRUE(session.waitForPosition("180  ", "0    ", "45  ", "64  ")) << dump(t.lastScreen());
    // The single press and the 179 after it make 180 moves, all of them before the stop, so each
    // counts two frames.
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize * (1 + 2 * 180)));
    EXPECT_EQ(session.lastFrames(2), frame(64, 0) + frame(64, 0));

    t.keys({"Left"});  // at the stop: changes nothing
    ASSERT_TRUE(session.waitForBytes(clearByte + frameSize * (1 + 2 * 180 + 1)));
    EXPECT_EQ(session.lastFrames(1), frame(64, 0));
    EXPECT_TRUE(session.waitForPosition("180  ", "0    ", "45  ", "64  "));
}

TEST(Velka, ElevationStopsAt90AndAt0) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    Session session(keywordOnly);
    Terminal& t = *session.terminal;
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
    t.pressRepeatedly("Up", 45);
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "90  ", "127 ")) << dump(t.lastScreen());
    // A running total for the whole test: 45 moves give 1 + 49 * 91 = 4460 bytes.
    std::size_t bytes = clearByte + frameSize * (1 + 2 * 45);
    ASSERT_TRUE(session.waitForBytes(bytes));
    t.keys({"Up"});
    ASSERT_TRUE(session.waitForBytes(bytes + frameSize));
    // The last frame of the final move and the one from the key at the stop must be equal, which
    // shows that the extra press did not push the value past 127.
    EXPECT_EQ(session.lastFrames(2), frame(127, 128) + frame(127, 128));
    EXPECT_TRUE(session.waitForPosition("0    ", "128  ", "90  ", "127 "));

    t.pressRepeatedly("Down", 90);
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "0   ", "0   ")) << dump(t.lastScreen());
    // The 1 is the frame of the Up key pressed at the stop, which the total above does not contain
    // yet; the 90 steps down add two each.
    bytes += frameSize * (1 + 2 * 90);
    ASSERT_TRUE(session.waitForBytes(bytes));
    t.keys({"Down"});
    ASSERT_TRUE(session.waitForBytes(bytes + frameSize));
    EXPECT_EQ(session.lastFrames(2), frame(0, 128) + frame(0, 128));
    EXPECT_TRUE(session.waitForPosition("0    ", "128  ", "0   ", "0   "));
}

TEST(Velka, LetterOrEnterResendsTheSameFrame) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    Session session(keywordOnly);
    Terminal& t = *session.terminal;
    ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
    t.pressRepeatedly("Right", 2);
    ASSERT_TRUE(session.waitForPosition("2    ", "129  ", "45  ", "64  "));
    // Five frames: the one at the start and two for each of the two steps.
    std::size_t bytes = clearByte + frameSize * 5;
    ASSERT_TRUE(session.waitForBytes(bytes));
    const std::string current = session.lastFrames(1);

    t.keys({"a"});
    ASSERT_TRUE(session.waitForBytes(bytes + frameSize));
    EXPECT_EQ(session.lastFrames(1), current);
    t.keys({"Enter"});
    ASSERT_TRUE(session.waitForBytes(bytes + 2 * frameSize));
    EXPECT_EQ(session.lastFrames(1), current);
    // Alt-x arrives as Esc and x: a key without a command, not the Esc key;
    // F12 and a shifted cursor key are keys without a command as well.
    t.keys({"M-x"});
    ASSERT_TRUE(session.waitForBytes(bytes + 3 * frameSize));
    EXPECT_EQ(session.lastFrames(1), current);
    t.keys({"F12"});
    ASSERT_TRUE(session.waitForBytes(bytes + 4 * frameSize));
    t.keys({"S-Left"});
    ASSERT_TRUE(session.waitForBytes(bytes + 5 * frameSize));
    // Had the shifted key been taken for Left, the azimuth would be back at 1 degree with value
    // 128, and this frame would differ from the one for 129.
    EXPECT_EQ(session.lastFrames(1), current);
    EXPECT_TRUE(session.waitForPosition("2    ", "129  ", "45  ", "64  "));
    EXPECT_FALSE(t.status().has_value());
}

// The three ends with status 1, and a port that has an address but no device.
// Their messages stand below the banner and stay there after the end.
TEST(Velka, FailuresEndWithStatus1AndStayReadable) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    struct Case {
        std::string name;
        std::string stationFile;  // empty: no station file
        std::string baseAddress;  // of parport0; empty: none
        bool simulated;
        std::vector<std::string> message;
    };
    const std::string lpt1 = keywordOnly + "LPT: 1\r\n";
    // Base addresses are written in decimal, as the file under proc holds them: 1024 is 400h, 256
    // is 100h and 4984 is 1378h. The last one passes the address checks, so that case gets as far
    // as the missing device. An @ in a message stands for the root directory, whose path is known
    // only at run time.
    const Case cases[] = {
        {"not activated",
         "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nRECHTS: 255\r\n",
         "",
         true,
         {"Das VELKA-Rotorinterface ist nicht aktiviert.", "", "VELKA abgebrochen..."}},
        {"no address",
         lpt1,
         "",
         false,
         {"LPTadresse nicht definiert.", "", "VELKA abgebrochen..."}},
        {"address 400h",
         lpt1,
         "1024\n",
         false,
         {"LPTadresse nicht definiert.", "", "VELKA abgebrochen..."}},
        {"address below 200h",
         lpt1,
         "256\t0\n",
         false,
         {"LPTadresse unter 200h gefunden.", "", "VELKA abgebrochen..."}},
        {"no device",
         lpt1,
         "4984\t5008\n",
         false,
         {"Druckerport @/dev/parport0 nicht vorhanden.", "", "VELKA abgebrochen..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        if (!c.baseAddress.empty()) {
            std::string dir = root.path();
            // mkdir makes one level per call, so the path grows part by part down to
            // proc/sys/dev/parport/parport0.
            for (const char* part : {"/proc", "/sys", "/dev", "/parport", "/parport0"}) {
                dir += part;
                ::mkdir(dir.c_str(), 0755);
            }
            root.write("proc/sys/dev/parport/parport0/base-addr", c.baseAddress);
        }
        TempDir dir;
        if (!c.stationFile.empty())
            dir.write("SAT.DAT", c.stationFile);
        // The root directory stands in for the machine's own, so the outcome does not depend on
        // the parallel ports of the computer that runs the test.
        std::map<std::string, std::string> env = {{"LC_ALL", "C.UTF-8"},
                                                  {"ZELKORA_PARPORT_ROOT", root.path()}};
        if (c.simulated)
            env["ZELKORA_LPT_SIM"] = dir.file("port.bin");
        Terminal t(dir, env);
        ASSERT_TRUE(t.endsWithStatus(1));
        Screen s = t.screen();
        EXPECT_EQ(s[0], bannerUtf8) << dump(s);
        EXPECT_TRUE(blank(s[1]));
        // A line longer than the row (a long device path) is broken at its
        // blanks, never inside a word that fits on a row.
        std::vector<std::string> rows;
        // The line is taken by value, because the @ is replaced in it and the table is const.
        for (std::string line : c.message) {
            if (auto p = line.find('@'); p != std::string::npos)
                line.replace(p, 1, root.path());
            // An empty message line takes up a row of its own, which keeps the rows after it at
            // the right index.
            if (line.empty())
                rows.push_back(line);
            for (const std::string& row : velkatest::rowsBrokenAtBlanks(line)) rows.push_back(row);
        }
        // Row 1 is the banner and row 2 is blank, so the message begins at index 2.
        for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(s[2 + i], rows[i]) << dump(s);
        t.expectTerminalRestored();
        EXPECT_FALSE(dir.exists("port.bin"));
        // This is dev directly below the root, where the device was looked for, not the
        // proc/sys/dev made above: velka must not create the device path itself.
        EXPECT_FALSE(root.exists("dev"));
    }
}

TEST(Velka, MissingStationFileWaitsForOneKey) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    TempDir dir;
    Terminal t(dir, {{"LC_ALL", "C.UTF-8"}, {"ZELKORA_LPT_SIM", dir.file("port.bin")}});
    ASSERT_TRUE(t.waitForScreen([](const Screen& s) { return s[2] == "SAT.DAT nicht gefunden."; }))
        << dump(t.lastScreen());
    EXPECT_EQ(t.lastScreen()[0], bannerUtf8);
    EXPECT_FALSE(t.status().has_value());  // still waiting
    t.keys({"Right"});  // an arrow key is one key, though the terminal sends three bytes
    ASSERT_TRUE(t.endsWithStatus(1));
    Screen s = t.screen();
    EXPECT_EQ(s[2], "SAT.DAT nicht gefunden.");
    // Blank rows below the message also show that the bytes of the arrow key were not echoed
    // there.
    for (int row = 4; row <= 25; ++row) EXPECT_TRUE(blank(s[row - 1])) << dump(s);
    t.expectTerminalRestored();
    EXPECT_FALSE(dir.exists("port.bin"));
}

TEST(Velka, InterruptAndTerminateRestoreTheTerminal) {
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::tmux);
    {
        Session session(keywordOnly);
        Terminal& t = *session.terminal;
        ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
        t.keys({"C-c"});
        // The status follows the shell's convention of 128 plus the signal number: 130 for SIGINT
        // and, in the next block, 143 for SIGTERM.
        EXPECT_TRUE(t.endsWithStatus(128 + SIGINT));
        t.expectTerminalRestored();
    }
    {
        Session session(keywordOnly);
        Terminal& t = *session.terminal;
        ASSERT_TRUE(session.waitForPosition("0    ", "128  ", "45  ", "64  "));
        // The signal goes straight to velka's process, so this block tests the handling of a
        // signal that no key press caused.
        ASSERT_EQ(::kill(t.velkaPid(), SIGTERM), 0);
        EXPECT_TRUE(t.endsWithStatus(128 + SIGTERM));
        t.expectTerminalRestored();
    }
    {
        // While "SAT.DAT nicht gefunden." waits for its key.
        TempDir dir;
        Terminal t(dir, {{"LC_ALL", "C.UTF-8"}});
        ASSERT_TRUE(
            t.waitForScreen([](const Screen& s) { return s[2] == "SAT.DAT nicht gefunden."; }));
        t.keys({"C-c"});
        EXPECT_TRUE(t.endsWithStatus(128 + SIGINT));
        t.expectTerminalRestored();
    }
}

// Without a terminal: what can be said is said on standard output, nothing
// waits, and the full screen is not tried.
TEST(Velka, WithoutATerminal) {
    struct Case {
        std::string name;
        std::string stationFile;
        std::string out;
    };
    // In CP437 the byte 81h is the u umlaut. The escape ends there because the r behind it is not
    // a hexadecimal digit.
    const Case cases[] = {
        {"no station file", "", bannerCp437 + "\n\nSAT.DAT nicht gefunden.\n"},
        {"not activated", "RECHTS: 255\r\n",
         bannerCp437 +
             "\n\nDas VELKA-Rotorinterface ist nicht aktiviert.\n\nVELKA abgebrochen...\n"},
        {"no terminal", keywordOnly,
         bannerCp437 + "\n\nVELKA braucht ein Terminal f\x81r Bildschirm und Tastatur.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (!c.stationFile.empty())
            dir.write("SAT.DAT", c.stationFile);
        RunOptions options;
        options.env["ZELKORA_LPT_SIM"] = dir.file("port.bin");
        // A velka that waited for a key, as it does in a terminal when the station file is
        // missing, would run into this limit and fail on timedOut.
        options.timeoutSeconds = 10;
        RunResult r =
            testsupport::runProgram(testsupport::programPath("velka"), dir.path(), options);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(dir.exists("port.bin"));  // the port is not touched
    }
    // In a UTF-8 locale the umlaut comes out as UTF-8.
    TempDir dir;
    dir.write("SAT.DAT", keywordOnly);
    RunOptions options;
    options.env["LC_ALL"] = "C.UTF-8";
    RunResult r = testsupport::runProgram(testsupport::programPath("velka"), dir.path(), options);
    // The umlaut is now the two bytes C3h BCh. No simulated port is set here, and the missing
    // terminal is still what gets reported.
    EXPECT_EQ(r.out,
              bannerUtf8 + "\n\nVELKA braucht ein Terminal f\xC3\xBCr Bildschirm und Tastatur.\n");
}

}  // namespace
