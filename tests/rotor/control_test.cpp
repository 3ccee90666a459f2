/*
 * Checks manual rotor control from a key press to the value on display, then the calibration
 * screen and the preparation of the printer port. The control tests take a ControlState from
 * startState, move it with applyExtendedKey and read it back through commandedValues and
 * positionTexts. The state's step count, 0 to 360 from the counter-clockwise stop, decides whether
 * a turn is still allowed. The port tests share a fixture that points the port code at a temporary
 * directory; initRotorPort fills in the address there and, on success, the state.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "rotor/interface_rotor.hpp"
#include "rotor/screens.hpp"
#include "tests/rotor/default_settings.hpp"
#include "tests/support/env_guard.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using rotor::ControlState;
using rotor::PortInitResult;
using rotor::RotorSettings;
using rotor::ScreenText;
using testsupport::TempDir;

constexpr int keyUp = 72, keyLeft = 75, keyRight = 77, keyDown = 80;

using rotortest::defaults;

// Works on its own copy of the state, so a caller has to assign the result to keep the movement.
// The return value of applyExtendedKey is dropped: presses beyond a stop go unnoticed here, and
// tests of the refusal call that function directly.
ControlState press(ControlState state, int code, int times) {
    for (int i = 0; i < times; ++i) rotor::applyExtendedKey(state, code);
    return state;
}

// The start azimuth is (stopAngle + 180) % 360, which leaves half a turn either way: 300 + 180 =
// 480 gives 120. The step count starts at 180, the middle of its range, whatever the stop angle
// is.
TEST(ManualControl, StartOppositeTheStop) {
    struct Case {
        int stopAngle;
        long double azimuth;
    };
    // The remainder takes the sign of the dividend: -200 + 180 = -20 stays -20.
    const Case cases[] = {{180, 0}, {90, 270}, {300, 120}, {0, 180}, {-200, -20}, {540, 0}};
    for (const auto& c : cases) {
        RotorSettings s = defaults();
        s.stopAngle = static_cast<std::int16_t>(c.stopAngle);
        ControlState state = rotor::startState(s);
        EXPECT_EQ(state.azimuth, c.azimuth) << "stop angle " << c.stopAngle;
        EXPECT_EQ(state.elevation, 45);
        EXPECT_EQ(state.stepCount, 180);
    }
}

TEST(ManualControl, StartFrameValues) {
    RotorSettings s = defaults();
    ControlState state = rotor::startState(s);
    // Azimuth 0 lies 180 degrees from the stop: 180 / 360 * 255 = 127.5, rounded to the even 128.
    // Elevation 45 is half of 90, so 63.5 becomes 64.
    rotor::InterfaceValues v = rotor::commandedValues(s, state);
    EXPECT_EQ(v.azimuth, 128);
    EXPECT_EQ(v.elevation, 64);
    // Column, row, text: the directions stand in column 37, the values sent in column 52. The
    // trailing blanks cover digits left over from a longer number.
    const std::vector<ScreenText> expected = {
        {37, 17, "0  "}, {37, 19, "45 "}, {52, 17, "128  "}, {52, 19, "64 "}};
    EXPECT_EQ(rotor::positionTexts(s, state), expected);
}

TEST(ManualControl, TurningClockwiseTo179) {
    RotorSettings s = defaults();
    // From step 180, 179 presses give 359, one short of the clockwise end. The ordinary mapping
    // still holds there: 359 / 360 * 255 = 254.3, so 254.
    ControlState state = press(rotor::startState(s), keyRight, 179);
    EXPECT_EQ(state.azimuth, 179);
    EXPECT_EQ(state.stepCount, 359);
    EXPECT_EQ(rotor::commandedValues(s, state).azimuth, 254);
}

TEST(ManualControl, TurningCounterClockwiseToTheStop) {
    RotorSettings s = defaults();
    ControlState state = rotor::startState(s);
    state = press(state, keyLeft, 1);
    EXPECT_EQ(state.azimuth, 359);  // left of 0
    state = press(state, keyLeft, 179);
    EXPECT_EQ(state.azimuth, 180);
    EXPECT_EQ(state.stepCount, 0);
    EXPECT_EQ(rotor::commandedValues(s, state).azimuth, 0);
    // The step count has to refuse this press, not the azimuth: 180 is also the azimuth at the
    // clockwise end, where a turn to the left is allowed.
    EXPECT_FALSE(rotor::applyExtendedKey(state, keyLeft));
    EXPECT_EQ(state.azimuth, 180);
    EXPECT_EQ(state.stepCount, 0);
}

// One full turn from the counter-clockwise stop the azimuth is the stop angle
// again; the rotor gets the clockwise end's value, not the other end's.
TEST(ManualControl, LastClockwiseStepSendsTheClockwiseEnd) {
    struct Case {
        std::uint8_t right, left;
        int expected;
    };
    // The higher stop value belongs to the clockwise end, whichever field holds it: 200 and 20
    // give 200 in both orders.
    const Case cases[] = {{255, 0, 255}, {0, 255, 255}, {200, 20, 200}, {20, 200, 200}};
    for (const auto& c : cases) {
        RotorSettings s = defaults();
        s.stopRight = c.right;
        s.stopLeft = c.left;
        // 180 presses from the middle reach step 360. The azimuth alone would map to the lower
        // stop value, so the higher one has to come from the step count.
        ControlState state = press(rotor::startState(s), keyRight, 180);
        EXPECT_EQ(state.stepCount, 360);
        EXPECT_EQ(state.azimuth, 180);
        EXPECT_EQ(rotor::commandedValues(s, state).azimuth, c.expected);
        EXPECT_EQ(rotor::positionTexts(s, state)[2].text, std::to_string(c.expected) + "  ");
        EXPECT_FALSE(rotor::applyExtendedKey(state, keyRight));
        EXPECT_EQ(state.stepCount, 360);
        // One step back is the ordinary mapping again: 359/360 of the span.
        state = press(state, keyLeft, 1);
        EXPECT_EQ(state.azimuth, 179);
        // The span differs between the cases, so the expected value is computed: 359 / 360 * 255 =
        // 254.3 for the full span, 20 + 359 / 360 * 180 = 199.5 for the narrow one.
        EXPECT_EQ(rotor::commandedValues(s, state).azimuth, rotor::azimuthToValue(s, 179));
    }
}

TEST(ManualControl, ElevationStaysWithin0And90) {
    RotorSettings s = defaults();
    // The start is at 45, so 45 presses reach 90 exactly, and the 90 presses down further on cross
    // the whole range. A refused press returns false and leaves the elevation as it was.
    ControlState state = press(rotor::startState(s), keyUp, 45);
    EXPECT_EQ(state.elevation, 90);
    EXPECT_EQ(rotor::commandedValues(s, state).elevation, 127);
    EXPECT_FALSE(rotor::applyExtendedKey(state, keyUp));
    EXPECT_EQ(state.elevation, 90);
    state = press(state, keyDown, 90);
    EXPECT_EQ(state.elevation, 0);
    EXPECT_EQ(rotor::commandedValues(s, state).elevation, 0);
    EXPECT_FALSE(rotor::applyExtendedKey(state, keyDown));
    EXPECT_EQ(state.elevation, 0);
}

TEST(ManualControl, OtherExtendedCodesChangeNothing) {
    ControlState state = rotor::startState(defaults());
    // 71, 73, 79 and 81 lie next to the codes for up and down. 77 + 256 has the same low byte as
    // keyRight, so cutting the code to a byte before comparing would turn the rotor.
    for (int code : {27, 71, 73, 79, 81, 59, 0, 13, 77 + 256}) {
        EXPECT_FALSE(rotor::applyExtendedKey(state, code)) << "code " << code;
    }
    EXPECT_EQ(state.azimuth, 0);
    EXPECT_EQ(state.elevation, 45);
    EXPECT_EQ(state.stepCount, 180);
}

// A stop angle outside 0..359 lets the azimuth run beyond one turn of the
// mapping; the display shows the value that is sent, limited to 0..255.
TEST(ManualControl, UnusualStopAngleShowsLimitedValues) {
    RotorSettings s = defaults();
    s.stopAngle = -200;
    ControlState state = press(rotor::startState(s), keyLeft, 1);  // -20 + 359 = 339
    EXPECT_EQ(state.azimuth, 339);
    // 339 is 539 degrees on from the stop at -200: 539 / 360 * 255 = 381.8, so 382. azimuthToValue
    // returns this unlimited, and commandedValues brings it down to 255.
    EXPECT_EQ(rotor::azimuthToValue(s, state.azimuth), 382);
    EXPECT_EQ(rotor::commandedValues(s, state).azimuth, 255);
    EXPECT_EQ(rotor::positionTexts(s, state)[2].text, "255  ");
}

// stopDirection turns a stop value back into a direction: value * 360 / 255 is rounded to whole
// degrees, the stop angle is added, and the remainder by 360 is taken.
TEST(CalibrationScreen, StopDirections) {
    struct Case {
        int stopAngle;
        std::uint8_t value;
        int direction;
    };
    const Case cases[] = {
        {180, 128, 1},                     // 128 * 360 / 255 = 180.7, 181 + 180 = 361
        {180, 255, 180},                   // a full turn
        {180, 0, 180},   {90, 64, 180},    // 90.35 to 90
        {0, 17, 24},     {-200, 0, -200},  // the remainder keeps the sign
    };
    for (const auto& c : cases) {
        RotorSettings s = defaults();
        s.stopAngle = static_cast<std::int16_t>(c.stopAngle);
        // The cast to int makes the failure text show a number; a std::uint8_t would be printed as
        // a character.
        EXPECT_EQ(rotor::stopDirection(s, c.value), c.direction)
            << "angle " << c.stopAngle << " value " << int(c.value);
    }
}

TEST(CalibrationScreen, TextsAndPositions) {
    RotorSettings s = defaults();
    s.stopRight = 128;
    s.stopLeft = 3;
    // The elevation stops are shown with fixed directions, unlike the azimuth stops: 200 and 7
    // still stand beside 90 and 0 degrees.
    s.stopUp = 200;
    s.stopDown = 7;
    // The index counts from 0 and the screen from 1, so 2 appears as LPT = 3.
    s.printerIndex = 2;
    s.portAddress = 0x3BC;
    const std::vector<ScreenText> expected = {
        {1, 3, "Abgleich des Rotorinterface IF-100/PC"},
        {2, 6, "Anschlag bei 180 Grad"},
        {35, 6, "LPT = 3"},
        {52, 6, "Adresse = $03BC"},
        {1, 8, " Anschlag RECHTS = 128"},
        {25, 8, "- das sind 1 Grad"},
        {1, 9, " Anschlag LINKS  = 3"},
        {25, 9, "- das sind 184 Grad"},  // 3 * 360 / 255 = 4.2
        {1, 10, " Anschlag OBEN   = 200"},
        {25, 10, "- das sind 90 Grad"},
        {1, 11, " Anschlag UNTEN  = 7"},
        {25, 11, "- das sind 0 Grad"},
        {24, 17, "Azimut.....:"},
        {24, 19, "Elevation..:"},
        {44, 17, "Rotor :"},
        {44, 19, "Rotor :"},
    };
    EXPECT_EQ(rotor::calibrationScreenTexts(s), expected);

    // A negative angle keeps its sign, and an address of three hex digits is filled up to four.
    // The indexes below rely on the order of the list above.
    s.stopAngle = -5;
    s.portAddress = 0x278;
    auto texts = rotor::calibrationScreenTexts(s);
    EXPECT_EQ(texts[1].text, "Anschlag bei -5 Grad");
    EXPECT_EQ(texts[3].text, "Adresse = $0278");
}

TEST(CalibrationScreen, Banner) {
    // rfind with position 0 can match only at the very beginning, so this tests a prefix and lets
    // more text follow.
    EXPECT_EQ(rotor::bannerText().rfind("Zelkora Hilfsprogramm VELKA v1.0", 0), 0U);
    EXPECT_LE(rotor::bannerText().size(), 80U);  // one line of the screen
}

// The port at start, with a stand-in for /proc and /dev.
class RotorPortTest : public ::testing::Test {
  protected:
    // Removes a simulated port set in the environment, which would take the place of the device
    // lookup, and then moves that lookup below the temporary directory.
    void SetUp() override {
        env.clear(platform::simulatedPortVariable);
        env.set(platform::parportRootVariable, root.path());
    }
    // Writes the decimal base address where the port code looks for it. mkdir makes one level at a
    // time, so the path grows part by part; its result is ignored because the directories already
    // exist from the second call on.
    void baseAddress(unsigned index, const std::string& content) {
        std::string dir = root.path();
        for (const char* part : {"/proc", "/sys", "/dev", "/parport"}) {
            dir += part;
            ::mkdir(dir.c_str(), 0755);
        }
        dir += "/parport" + std::to_string(index);
        ::mkdir(dir.c_str(), 0755);
        root.write("proc/sys/dev/parport/parport" + std::to_string(index) + "/base-addr", content);
    }

    testsupport::EnvGuard env;
    TempDir root;
    RotorSettings settings = defaults();
    platform::ParallelPort port;
    // Differs from any start state, whose elevation is 45 and step count 180, so a test can tell
    // whether initRotorPort replaced it.
    ControlState state{123, 7, 9};
};

TEST_F(RotorPortTest, AddressTests) {
    struct Case {
        std::string content;  // empty: no address file
        PortInitResult result;
        std::uint16_t address;
        std::string message;
    };
    // The files stay in place through the loop, so the case without one has to come first. High
    // bits are dropped before the checks: 1024 becomes 0 and counts as undefined, while 4984
    // becomes 378h and passes.
    const Case cases[] = {
        {"", PortInitResult::AddressUndefined, 0, "LPTadresse nicht definiert."},
        {"0\n", PortInitResult::AddressUndefined, 0, "LPTadresse nicht definiert."},
        {"1024\n", PortInitResult::AddressUndefined, 0, "LPTadresse nicht definiert."},  // 400h
        {"511\n", PortInitResult::AddressBelow200h, 0x1FF, "LPTadresse unter 200h gefunden."},
        {"1\n", PortInitResult::AddressBelow200h, 1, "LPTadresse unter 200h gefunden."},
        // An address that passes: only then is the device looked for.
        {"888\n", PortInitResult::NoDevice, 0x378, ""},
        {"4984\n", PortInitResult::NoDevice, 0x378, ""},  // 1378h masked
        {"512\n", PortInitResult::NoDevice, 0x200, ""},
    };
    for (const auto& c : cases) {
        if (!c.content.empty())
            baseAddress(1, c.content);
        EXPECT_EQ(rotor::initRotorPort(settings, port, state), c.result) << c.content;
        // The address is stored on a failure too: the settings begin with 0x378, and the first
        // case has to bring that to 0.
        EXPECT_EQ(settings.portAddress, c.address) << c.content;
        if (!c.message.empty()) {
            EXPECT_EQ(rotor::portFailureMessage(c.result, port), c.message);
        }
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(state.azimuth, 123);  // untouched on a failure
    }
}

TEST_F(RotorPortTest, PortMessages) {
    baseAddress(1, "888\n");
    // The failed start still leaves the device path in the port, where portFailureMessage finds
    // it. That allows the other results to be passed in by hand, without provoking each failure.
    ASSERT_EQ(rotor::initRotorPort(settings, port, state), PortInitResult::NoDevice);
    std::string device = root.path() + "/dev/parport1";
    EXPECT_EQ(rotor::portFailureMessage(PortInitResult::NoDevice, port),
              "Druckerport " + device + " nicht vorhanden.");
    EXPECT_EQ(rotor::portFailureMessage(PortInitResult::NoPermission, port),
              "Kein Zugriff auf " + device + " (Benutzer nicht in Gruppe lp).");
    EXPECT_EQ(rotor::portFailureMessage(PortInitResult::Busy, port),
              "Druckerport " + device + " ist belegt.");
    EXPECT_EQ(rotor::portFailureMessage(PortInitResult::Unusable, port),
              "Druckerport " + device + " nicht nutzbar.");
    // Looking for a device must not create one.
    EXPECT_FALSE(root.exists("dev"));
}

TEST_F(RotorPortTest, SimulatedPortIsClearedAndStartDirectionSet) {
    env.set(platform::simulatedPortVariable, root.file("port.bin"));
    settings.stopAngle = 90;
    // With the stop at 90 the start is 90 + 180 = 270, and the fixture's own state is overwritten.
    ASSERT_EQ(rotor::initRotorPort(settings, port, state), PortInitResult::Ready);
    EXPECT_EQ(settings.portAddress, 0x378);
    EXPECT_EQ(state.azimuth, 270);
    EXPECT_EQ(state.elevation, 45);
    EXPECT_EQ(state.stepCount, 180);
    port.close();
    // The file holds one zero byte and nothing more, which shows that the start clears the port.
    EXPECT_EQ(root.read("port.bin"), std::string(1, '\0'));
}

// Which failure comes back is left open. The message has to name the simulation file, not a
// printer port.
TEST_F(RotorPortTest, SimulationFileThatCannotBeWritten) {
    env.set(platform::simulatedPortVariable, root.file("no/such/dir/port.bin"));
    PortInitResult result = rotor::initRotorPort(settings, port, state);
    EXPECT_NE(result, PortInitResult::Ready);
    EXPECT_EQ(rotor::portFailureMessage(result, port),
              "Simulationsdatei " + root.file("no/such/dir/port.bin") + " nicht beschreibbar.");
}

}  // namespace
