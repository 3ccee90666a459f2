// The interface as the front end drives it in the follow mode: values by the
// wire format's mapping, one frame per command, and "one step" as one value.
#include <gtest/gtest.h>

#include <vector>

#include "rotor/aim.hpp"
#include "rotor/frontend.hpp"
#include "rotor/interface_rotor.hpp"
#include "tests/rotor/default_settings.hpp"

namespace {

rotor::Aim aimAt(const rotor::RotorSettings& s, long double azimuth, long double elevation) {
    return {azimuth, elevation, rotor::turnFromStop(s, azimuth)};
}

TEST(InterfaceFrontEnd, ValuesFramesAndSteps) {
    rotor::RotorSettings s = rotortest::defaults();
    std::vector<std::uint8_t> written;
    rotor::Rotor backend = rotor::rotorOf(
        rotor::interfaceKind(s), {&s, [&](std::uint8_t b) { written.push_back(b); }, nullptr});
    struct Case {
        long double azimuth, elevation;
        const char* azimuthText;
        const char* elevationText;
    };
    // The defaults' table: azimuth 0 is 128, 270 is 64, 179 is 254; elevation 45 is 64.
    const Case cases[] = {
        {0, 45, "128  ", "64 "},
        {270, 0, "64  ", "0 "},
        {179, 90, "254  ", "127 "},
        {180, 1, "0  ", "1 "},
    };
    for (const auto& c : cases) {
        auto texts = rotor::commandTexts(backend, aimAt(s, c.azimuth, c.elevation));
        ASSERT_EQ(texts.size(), 4u);
        EXPECT_EQ(texts[2].text, c.azimuthText);
        EXPECT_EQ(texts[3].text, c.elevationText);
        written.clear();
        EXPECT_TRUE(rotor::command(backend, aimAt(s, c.azimuth, c.elevation)));
        EXPECT_EQ(written.size(), 49u);
    }
    // One value is 360/255 degrees of azimuth: 0 (127.5, so 128) and 1
    // (128.2) are the same step, 2 (128.9, so 129) is the next.
    EXPECT_TRUE(rotor::sameStep(backend, aimAt(s, 0, 45), aimAt(s, 1, 45)));
    EXPECT_FALSE(rotor::sameStep(backend, aimAt(s, 0, 45), aimAt(s, 2, 45)));
    EXPECT_FALSE(rotor::sameStep(backend, aimAt(s, 0, 45), aimAt(s, 0, 46)));
    rotor::tick(backend);
    EXPECT_TRUE(rotor::reportTexts(backend).empty());  // the interface reports nothing
}

// A stop angle outside 0..359: the direction still lands within the turn
// from the stop. Stop -180 (south): azimuth 359 is 179 degrees on, value
// 179/360 * 255 = 126.8, so 127; azimuth 90 is 270 on, 191.25, so 191.
TEST(InterfaceFrontEnd, StopAngleOutsideOneTurn) {
    rotor::RotorSettings s = rotortest::defaults();
    s.stopAngle = -180;
    rotor::Rotor backend =
        rotor::rotorOf(rotor::interfaceKind(s), {&s, [](std::uint8_t) {}, nullptr});
    EXPECT_EQ(rotor::commandTexts(backend, aimAt(s, 359, 0))[2].text, "127  ");
    EXPECT_EQ(rotor::commandTexts(backend, aimAt(s, 90, 0))[2].text, "191  ");
    EXPECT_EQ(rotor::rotorDirection(backend, aimAt(s, 90, 0)).azimuthDeg, 90);
}

}  // namespace

namespace {

TEST(RotorFailureStatus, FitsTheRowAndEndsWithTheRetry) {
    const std::string tail = " - neuer Versuch in 1 s";
    // 13 + 22 + 23 = 58 columns: as it is.
    EXPECT_EQ(rotor::rotorFailureStatus("Connection refused here"),
              "Rotorfehler: Connection refused here" + tail);
    // 78 - 13 - 23 = 42 columns of reason fit whole; one more is cut to 39 and "...".
    const std::string fits(42, 'r');
    EXPECT_EQ(rotor::rotorFailureStatus(fits), "Rotorfehler: " + fits + tail);
    const std::string longer(43, 'r');
    EXPECT_EQ(rotor::rotorFailureStatus(longer),
              "Rotorfehler: " + std::string(39, 'r') + "..." + tail);
    EXPECT_EQ(rotor::rotorFailureStatus(std::string(300, 'x')).size(), 78u);
}

// The whole-degree column: 359.5 and more rounds to north, 0; just below
// stays 359. The interface values come from the turn all the same: with the
// stop at south, 359.5 is 179.5 degrees on, 179.5 / 360 * 255 = 127.1, so 127.
TEST(InterfaceFrontEnd, WholeDegreesWrapAtNorth) {
    rotor::RotorSettings s = rotortest::defaults();
    rotor::Rotor backend =
        rotor::rotorOf(rotor::interfaceKind(s), {&s, [](std::uint8_t) {}, nullptr});
    struct Case {
        long double azimuth;
        const char* shown;
        const char* value;
    };
    const Case cases[] = {
        {359.4L, "359  ", "127  "}, {359.5L, "0  ", "127  "}, {359.99L, "0  ", "127  "},
        {0.4L, "0  ", "128  "},     {180.5L, "180  ", "0  "},  // 180.5 rounds to the even 180
    };
    for (const auto& c : cases) {
        auto texts = rotor::commandTexts(backend, aimAt(s, c.azimuth, 10));
        EXPECT_EQ(texts[0].text, c.shown) << static_cast<double>(c.azimuth);
        EXPECT_EQ(texts[2].text, c.value) << static_cast<double>(c.azimuth);
    }
}

}  // namespace
