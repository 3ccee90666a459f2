// Hamlib rotors in-process: the dummy rotor (model 1), the network client
// (model 2) against a closed port and against a peer that never answers,
// and the front end driving a Hamlib rotor in the manual control and the
// follow mode.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "rotor/aim.hpp"
#include "rotor/frontend.hpp"
#include "rotor/hamlib_rotor.hpp"
#include "tests/rotor/default_settings.hpp"
#include "tests/support/ports.hpp"

namespace {

using rotor::HamlibOpenResult;
using rotor::HamlibRotor;

// The dummy rotor moves towards its target at a few degrees a second: the
// position it reports once it is there, nothing when it never gets there.
std::optional<rotor::RotorPosition> waitForPosition(HamlibRotor& rotor, float azimuth,
                                                    float elevation) {
    for (int i = 0; i < 100; ++i) {
        std::optional<rotor::RotorPosition> p = rotor.position();
        if (p && std::fabs(p->azimuthDeg - azimuth) < 0.01 &&
            std::fabs(p->elevationDeg - elevation) < 0.01)
            return p;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::nullopt;
}

TEST(HamlibRotor, DummyRotorTakesAndReportsPositions) {
    testing::internal::CaptureStderr();
    HamlibRotor rotor;
    ASSERT_EQ(rotor.open("1", "", ""), HamlibOpenResult::Ready) << rotor.reason();
    EXPECT_EQ(rotor.modelName(), "Hamlib Dummy");
    rotor::RotorLimits limits = rotor.limits();
    EXPECT_EQ(limits.minAzimuthDeg, -180);
    EXPECT_EQ(limits.maxAzimuthDeg, 450);
    EXPECT_EQ(limits.minElevationDeg, 0);
    EXPECT_EQ(limits.maxElevationDeg, 90);
    ASSERT_TRUE(rotor.setPosition({-5, 4}));
    auto p = waitForPosition(rotor, -5, 4);
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(static_cast<double>(p->azimuthDeg), -5, 0.01);
    EXPECT_NEAR(static_cast<double>(p->elevationDeg), 4, 0.01);
    rotor.close();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(HamlibRotor, FailuresAreResultsWithHamlibsReason) {
    const std::string closed = "127.0.0.1:" + std::to_string(testsupport::unusedLoopbackPort());
    const testsupport::SilentPeer silent;
    struct Case {
        const char* name;
        std::string model, port, baud;
        HamlibOpenResult result;
        std::string message;  // empty: not checked, only the result
    };
    const Case cases[] = {
        {"unknown model", "99999", "", "", HamlibOpenResult::UnknownModel,
         "Rotormodell 99999 ist Hamlib unbekannt (Liste: rotctl -l)."},
        {"no number", "zwei", "", "", HamlibOpenResult::UnknownModel,
         "Rotormodell zwei ist Hamlib unbekannt (Liste: rotctl -l)."},
        {"no model", "", "", "", HamlibOpenResult::UnknownModel,
         "Rotormodell  ist Hamlib unbekannt (Liste: rotctl -l)."},
        {"closed port", "2", closed, "", HamlibOpenResult::NotReachable,
         "Rotor an " + closed + " nicht erreichbar: failed to connect to " + closed +
             " (Connection refused)"},
        {"no such device", "601", "/nonexistent/ttyUSB9", "", HamlibOpenResult::NotReachable,
         "Rotor an /nonexistent/ttyUSB9 nicht erreichbar: Unable to open /nonexistent/ttyUSB9 - "
         "No such file or directory"},
        {"speed for a rotor on the network, which has none", "2", closed, "9600",
         HamlibOpenResult::NotReachable,
         "Rotor an " + closed + " nicht erreichbar: failed to connect to " + closed +
             " (Connection refused)"},
        {"speed no number", "601", "/nonexistent/ttyUSB9", "fast", HamlibOpenResult::BadBaud,
         "ROTORBAUD fast ist keine serielle Geschwindigkeit."},
        {"speed the device refuses", "601", "/dev/null", "1234567", HamlibOpenResult::NotReachable,
         "Rotor an /dev/null nicht erreichbar: unsupported rate specified: 1234567"},
        {"peer that never answers", "2", silent.address(), "", HamlibOpenResult::NoAnswer,
         "Rotor an " + silent.address() + " antwortet nicht."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        HamlibRotor rotor;
        HamlibOpenResult result = rotor.open(c.model, c.port, c.baud);
        EXPECT_EQ(result, c.result) << rotor.reason();
        EXPECT_FALSE(rotor.isOpen());
        std::string message =
            rotor::hamlibFailureMessage(result, c.model, c.port, c.baud, rotor.reason());
        if (!c.message.empty()) {
            EXPECT_EQ(message, c.message);
        }
        EXPECT_EQ(message.find('\n'), std::string::npos);
        EXPECT_FALSE(rotor.setPosition({0, 0}));
        EXPECT_FALSE(rotor.position().has_value());
        rotor.close();
        // Hamlib's own trace never reaches the terminal.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

// The front end sends degrees in the rotor's coordinates (180 + turn with the
// stop at south, moved into the dummy's range of -180..450) and shows the
// report.
TEST(HamlibFrontEnd, SendsByTheStopRuleAndShowsTheReport) {
    HamlibRotor rotor;
    ASSERT_EQ(rotor.open("1", "", ""), HamlibOpenResult::Ready);
    rotor::RotorSettings settings = rotortest::defaults();
    settings.hamlibRotor = true;
    settings.rotorModelText = "1";
    rotor::Rotor southStop = rotor::rotorOf(rotor::hamlibKind(rotor), {&settings, nullptr, &rotor});
    auto aimAt = [&](long double azimuth, long double elevation) {
        return rotor::Aim{azimuth, elevation, rotor::turnFromStop(settings, azimuth)};
    };
    EXPECT_EQ(rotor::rotorDirection(southStop, aimAt(190, 3)).azimuthDeg, 190);
    EXPECT_EQ(rotor::rotorDirection(southStop, aimAt(0, 3)).azimuthDeg, 360);  // 180 from the stop
    EXPECT_EQ(rotor::rotorDirection(southStop, aimAt(100, 3)).azimuthDeg,
              100);  // 460 is beyond 450
    EXPECT_EQ(rotor::commandTexts(southStop, aimAt(0, 3))[2].text, "360.0   ");
    // One step is one degree.
    EXPECT_TRUE(rotor::sameStep(southStop, aimAt(190, 3), aimAt(190.9L, 3.9L)));
    EXPECT_FALSE(rotor::sameStep(southStop, aimAt(190, 3), aimAt(191, 3)));
    EXPECT_FALSE(rotor::sameStep(southStop, aimAt(190, 3), aimAt(190, 4)));

    // With the stop at -180 (north is 0 in the rotor's terms) a short way for
    // the dummy, which turns a few degrees a second.
    settings.stopAngle = -180;
    rotor::Rotor backend = rotor::rotorOf(rotor::hamlibKind(rotor), {&settings, nullptr, &rotor});
    rotor::Aim aim = aimAt(353, 3);
    EXPECT_EQ(rotor::rotorDirection(backend, aim).azimuthDeg, -7);
    ASSERT_TRUE(rotor::command(backend, aim));
    auto sent = rotor::commandTexts(backend, aim);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[2].row, 17);
    EXPECT_EQ(sent[2].text, "-7.0    ");
    EXPECT_EQ(sent[3].row, 19);
    EXPECT_EQ(sent[3].text, "3.0     ");
    ASSERT_TRUE(waitForPosition(rotor, -7, 3).has_value());

    rotor::tick(backend);
    auto shown = rotor::reportTexts(backend);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].row, 18);
    EXPECT_EQ(shown[0].text, "-7.0    ");
    EXPECT_EQ(shown[1].row, 20);
    EXPECT_EQ(shown[1].text, "3.0     ");
    EXPECT_EQ(shown[2].row, rotor::layout::statusRow);
    EXPECT_EQ(shown[2].text, std::string(78, ' '));  // no failure
}

}  // namespace
