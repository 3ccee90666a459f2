// The radio behind its record: what is set when, the operator's dial, a rig
// lost and opened again, the screen's rows; a rig of recorded calls stands in
// for Hamlib. And the station file's keys for the rig.
#include "rotor/radio.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "rotor/station.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using rotor::Radio;
using rotor::RadioDevice;

// What the stand-in rig was told, and what it answers.
struct FakeRig {
    std::vector<std::string> calls;
    double dialHz = 0;  // what the rig reports; follows what it is set to
    bool failing = false;
    bool reopens = true;
    bool refusesModes = false;    // answers that it cannot take a mode
    bool cannotTransmit = false;  // answers that it has no split or no transmitter
    std::string reason = "Connection refused";
};
FakeRig* fake = nullptr;

bool setReceive(RadioDevice&, long double hz) {
    fake->calls.push_back("rx " + std::to_string(static_cast<long long>(hz)));
    fake->dialHz = static_cast<double>(hz);
    return !fake->failing;
}
rotor::SettingAnswer setTransmit(RadioDevice&, long double hz) {
    fake->calls.push_back("tx " + std::to_string(static_cast<long long>(hz)));
    if (fake->failing)
        return rotor::SettingAnswer::Failed;
    return fake->cannotTransmit ? rotor::SettingAnswer::Refused : rotor::SettingAnswer::Taken;
}
rotor::SettingAnswer setModes(RadioDevice&, std::optional<tracker::RadioMode> rx,
                              std::optional<tracker::RadioMode> tx) {
    fake->calls.push_back(std::string("mode ") +
                          (rx ? std::string(tracker::radioModeName(*rx)) : "-") + " " +
                          (tx ? std::string(tracker::radioModeName(*tx)) : "-"));
    if (fake->failing)
        return rotor::SettingAnswer::Failed;
    return fake->refusesModes ? rotor::SettingAnswer::Refused : rotor::SettingAnswer::Taken;
}
std::optional<long double> readReceive(RadioDevice&) {
    if (fake->failing)
        return std::nullopt;
    return fake->dialHz;
}
bool reopen(RadioDevice&) {
    fake->calls.push_back("reopen");
    if (fake->reopens)
        fake->failing = false;
    return fake->reopens;
}
std::string reason(const RadioDevice&) {
    return fake->reason;
}
constexpr rotor::RadioFunctions fakeFunctions = {setReceive,  setTransmit, setModes,
                                                 readReceive, reopen,      reason};

constexpr long double c = 299792.458L;

Radio radioFor(bool inverting, std::optional<tracker::RadioMode> mode) {
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    block.uplinkHz = 435100000;
    block.inverting = inverting;
    block.mode = mode;
    return rotor::radioOf(block, {"Testgerät", &fakeFunctions}, {});
}

class RadioTest : public ::testing::Test {
  protected:
    void SetUp() override { fake = &rig; }
    void TearDown() override { fake = nullptr; }
    std::vector<std::string> takeCalls() { return std::exchange(rig.calls, {}); }
    FakeRig rig;
};

// By hand: receding at 3 km/s, k = 1 - 3/c = 0.999989993; 145.95 MHz is
// heard 1460.51 Hz lower, on 145948539; 435.1 MHz is sent 4354.1 Hz higher,
// on 435104354.
TEST_F(RadioTest, SetsModeOnceAndEachSideWhenItsWholeHzChange) {
    Radio radio = radioFor(false, tracker::RadioMode::USB);
    rotor::tuneRadio(radio, 3, false);
    const long long rx = std::llround(145950000.0L * (1 - 3 / c));
    const long long tx = std::llround(435100000.0L / (1 - 3 / c));
    EXPECT_EQ(rx, 145948539);
    EXPECT_EQ(tx, 435104354);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"mode USB USB", "rx " + std::to_string(rx),
                                                     "tx " + std::to_string(tx)}));
    // A change of the rate below 1 Hz on both sides sets nothing.
    rotor::tuneRadio(radio, 3.0000005L, false);
    EXPECT_TRUE(takeCalls().empty());
    // 1 mm/s is 0.5 Hz at 146 MHz and 1.5 Hz at 435 MHz: only the uplink moves.
    rotor::tuneRadio(radio, 3.001L, false);
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{
                  "tx " + std::to_string(std::llround(435100000.0L / (1 - 3.001L / c)))}));
    EXPECT_TRUE(radio.status.empty());
}

// The operator turns the dial 1 kHz up: the downlink at the satellite moves
// by 1000 / k, the uplink as much the same way, or the other on an inverting
// transponder; a rig's own rounding of a few Hz is no turn.
TEST_F(RadioTest, TheDialMovesTheUplink) {
    for (bool inverting : {false, true}) {
        SCOPED_TRACE(inverting ? "inverting" : "not inverting");
        rig = FakeRig{};
        Radio radio = radioFor(inverting, std::nullopt);
        rotor::tuneRadio(radio, -2, false);
        const long double k = 1 + 2 / c;
        takeCalls();
        rig.dialHz += 4;  // within the rig's step
        rotor::tuneRadio(radio, -2, false);
        EXPECT_TRUE(takeCalls().empty());
        rig.dialHz += 996;
        const double turned = rig.dialHz;
        rotor::tuneRadio(radio, -2, false);
        const long double moved = turned / k - 145950000.0L;
        const long double uplink = 435100000.0L + (inverting ? -moved : moved);
        EXPECT_EQ(takeCalls(),
                  (std::vector<std::string>{"tx " + std::to_string(std::llround(uplink / k))}));
        ASSERT_TRUE(radio.plan.downlinkHz.has_value());
        EXPECT_NEAR(static_cast<double>(*radio.plan.downlinkHz), static_cast<double>(turned / k),
                    1e-3);
    }
}

// The dial far off the passband (another band, a typed-in frequency) is the
// operator gone elsewhere: nothing is set, the receiver stays there, the
// plan keeps the last good pair and the status row says so. The reach, by
// hand: 145.95 MHz * 12 / c = 5842 Hz of Doppler plus 250 kHz of
// transponder, 255842 Hz either side.
TEST_F(RadioTest, DialFarOffThePassbandIsLeftAlone) {
    struct Case {
        const char* name;
        double dialHz;  // where the operator turns the receiver
        bool away;
    };
    const Case cases[] = {
        {"1 MHz", 1000000, true},
        {"the uplink's band", 435100000, true},
        {"a band below, 145.95 MHz less 10 MHz", 135950000, true},
        {"just beyond the reach", 145950000 + 255900, true},
        {"just within the reach", 145950000 - 255700, false},
        {"across the passband", 145950000 + 60000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rig = FakeRig{};
        Radio radio = radioFor(false, std::nullopt);
        rotor::tuneRadio(radio, 0, false);
        takeCalls();
        const tracker::TransponderPlan before = radio.plan;
        rig.dialHz = c.dialHz;
        rotor::tuneRadio(radio, 0, false);
        rotor::tuneRadio(radio, 0, false);
        const std::vector<std::string> calls = takeCalls();
        if (c.away) {
            EXPECT_TRUE(calls.empty()) << calls.front();
            EXPECT_EQ(rig.dialHz, c.dialHz);
            EXPECT_EQ(*radio.plan.downlinkHz, *before.downlinkHz);
            EXPECT_EQ(*radio.plan.uplinkHz, *before.uplinkHz);
            EXPECT_EQ(radio.status, rotor::awayStatus(c.dialHz));
        } else {
            // At rate 0 the dial is the downlink at the satellite; the
            // uplink moves as much.
            const long long uplink = std::llround(435100000.0 + (c.dialHz - 145950000.0));
            EXPECT_EQ(calls, (std::vector<std::string>{"tx " + std::to_string(uplink)}));
            EXPECT_TRUE(radio.status.empty()) << radio.status;
        }
    }
    // Back on the passband from elsewhere: taken up as a turn of the dial
    // for the present rate, the row clear again.
    rig = FakeRig{};
    Radio radio = radioFor(false, std::nullopt);
    rotor::tuneRadio(radio, 0, false);
    rig.dialHz = 1000000;
    rotor::tuneRadio(radio, 0, false);
    EXPECT_EQ(radio.status, rotor::awayStatus(1000000));
    takeCalls();
    rig.dialHz = 145951000;
    rotor::tuneRadio(radio, -2, false);
    const long double k = 1 + 2 / c;
    const long double uplink = 435100000.0L + (145951000.0L / k - 145950000.0L);
    const std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], "tx " + std::to_string(std::llround(uplink / k)));
    EXPECT_TRUE(radio.status.empty());
    EXPECT_EQ(rotor::awayStatus(1000000),
              "Funkger\x84t empf\x84ngt 1.000000 MHz, weit ab vom Downlink: nicht nachgef\x81hrt");
}

// A transmit frequency that is not positive is never sent: here an
// inverting transponder's uplink of 0.1 MHz turned 200 kHz down by the dial.
TEST_F(RadioTest, NoNegativeTransmitFrequencyIsSent) {
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    block.uplinkHz = 100000;
    block.inverting = true;
    Radio radio = rotor::radioOf(block, {"Testger\x84t", &fakeFunctions}, {});
    rotor::tuneRadio(radio, 0, false);
    takeCalls();
    rig.dialHz = 145950000 + 200000;
    rotor::tuneRadio(radio, 0, false);
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(radio.status, rotor::transmitRefusedStatus(-100000));
    EXPECT_EQ(radio.status, "Uplink -0.100000 MHz weit ab vom Band: nicht gesendet");
}

TEST_F(RadioTest, LostRigIsOpenedAgainAndTunedAnew) {
    Radio radio = radioFor(true, tracker::RadioMode::FM);
    rotor::tuneRadio(radio, 1, false);
    takeCalls();
    rig.failing = true;
    rig.reopens = false;
    rotor::tuneRadio(radio, 1.5L, false);
    EXPECT_EQ(radio.status, rotor::radioFailureStatus("Connection refused"));
    EXPECT_EQ(radio.status.substr(radio.status.size() - 23), " - neuer Versuch in 1 s");
    rotor::tuneRadio(radio, 1.5L, false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"reopen"}));
    // Back, on a frequency of its own: no dial, the mode and both sides set again.
    rig.reopens = true;
    rig.dialHz = 145000000;
    rotor::tuneRadio(radio, 1.5L, false);
    const std::vector<std::string> calls = takeCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], "reopen");
    EXPECT_EQ(calls[1], "mode FM FM");
    EXPECT_EQ(calls[2], "rx " + std::to_string(std::llround(145950000.0L * (1 - 1.5L / c))));
    EXPECT_TRUE(radio.status.empty());
}

// A rig without the mode (a receiver without SSB, a daemon that rejects it)
// is tuned all the same, the refusal on the status row; it is not taken for
// a lost rig, and the mode is asked for again only of a rig opened anew.
TEST_F(RadioTest, RefusedModeIsShownAndTheFrequenciesAreTunedAllTheSame) {
    Radio radio = radioFor(false, tracker::RadioMode::USB);
    rig.refusesModes = true;
    rig.reason = "Function not available";
    rotor::tuneRadio(radio, 3, false);
    EXPECT_EQ(takeCalls(),
              (std::vector<std::string>{"mode USB USB", "rx 145948539", "tx 435104354"}));
    const std::string refused = "Funkger\x84t nimmt den Modus USB nicht an: Function not available";
    EXPECT_EQ(radio.status, refused);
    rotor::tuneRadio(radio, 3.001L, false);
    EXPECT_EQ(takeCalls().size(), 1u);  // the uplink's new Hz only, no reopen, no mode
    EXPECT_EQ(radio.status, refused);
    // Lost and opened again, now with the mode: the row is clear.
    rig.failing = true;
    rotor::tuneRadio(radio, 3.002L, false);
    EXPECT_EQ(radio.status, rotor::radioFailureStatus("Function not available"));
    rig.refusesModes = false;
    takeCalls();
    rotor::tuneRadio(radio, 3.002L, false);
    const std::vector<std::string> calls = takeCalls();
    ASSERT_FALSE(calls.size() < 2);
    EXPECT_EQ(calls[1], "mode USB USB");
    EXPECT_TRUE(radio.status.empty());
    // A long reason is cut to the row: 78 columns, ending in "...".
    const std::string row =
        rotor::modeRefusedStatus(tracker::RadioMode::PKTUSB, std::string(100, 'x'));
    EXPECT_EQ(row.size(), 78u);
    EXPECT_EQ(row.substr(0, 43), "Funkger\x84t nimmt den Modus PKTUSB nicht an: ");
    EXPECT_EQ(row.substr(75), "...");
}

// The block's offsets at the ground after the Doppler, on the side its
// DOPPLER rule names; the other side at its frequency plus offset, set once.
// By hand at 3 km/s as above: 145948539 and 435104354 corrected.
TEST_F(RadioTest, OffsetsAndTheDopplerSide) {
    struct Case {
        tracker::DopplerSide side;
        long long rx, tx;  // at 3 km/s, +350 and -120 Hz
        bool rxMoves, txMoves;
    };
    const Case cases[] = {
        {tracker::DopplerSide::Both, 145948539 + 350, 435104354 - 120, true, true},
        {tracker::DopplerSide::Uplink, 145950000 + 350, 435104354 - 120, false, true},
        {tracker::DopplerSide::Downlink, 145948539 + 350, 435100000 - 120, true, false},
        {tracker::DopplerSide::Off, 145950000 + 350, 435100000 - 120, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.side));
        rig = FakeRig{};
        tracker::SatelliteFrequencies block;
        block.downlinkHz = 145950000;
        block.uplinkHz = 435100000;
        block.offsets = {350, -120};
        block.doppler = k.side;
        Radio radio = rotor::radioOf(block, {"Testger\x84t", &fakeFunctions}, {});
        rotor::tuneRadio(radio, 3, false);
        EXPECT_EQ(takeCalls(), (std::vector<std::string>{"rx " + std::to_string(k.rx),
                                                         "tx " + std::to_string(k.tx)}));
        // 2 km/s further on, only the corrected sides are set again.
        rotor::tuneRadio(radio, 5, false);
        std::vector<std::string> moved;
        for (const std::string& call : takeCalls()) moved.push_back(call.substr(0, 2));
        std::vector<std::string> expected;
        if (k.rxMoves)
            expected.push_back("rx");
        if (k.txMoves)
            expected.push_back("tx");
        EXPECT_EQ(moved, expected);
    }
}

// The keys move the uplink's offset alone, within the bound of a megahertz,
// and the screen's row shows each side's offset.
TEST_F(RadioTest, KeysMoveTheUplinkOffsetAlone) {
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    block.uplinkHz = 435100000;
    block.offsets = {350, 0};
    block.doppler = tracker::DopplerSide::Off;
    Radio radio = rotor::radioOf(block, {"Testger\x84t", &fakeFunctions}, {});
    rotor::tuneRadio(radio, 3, false);
    takeCalls();
    EXPECT_TRUE(rotor::uplinkOffsetMovable(radio));
    EXPECT_FALSE(rotor::offsetsChanged(radio));
    rotor::moveUplinkOffset(radio, 100);
    rotor::moveUplinkOffset(radio, -10);
    EXPECT_TRUE(rotor::offsetsChanged(radio));
    rotor::tuneRadio(radio, 3, false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"tx 435100090"}));
    EXPECT_EQ(rotor::radioTexts(radio)[1].text.substr(0, 67),
              "Downlink 145.950350 MHz (+350 Hz)  Uplink 435.100090 MHz (+90 Hz)  ");
    // Back to where FUNK.DAT had it: nothing to keep.
    rotor::moveUplinkOffset(radio, -90);
    EXPECT_FALSE(rotor::offsetsChanged(radio));
    rotor::moveUplinkOffset(radio, 999995);
    rotor::moveUplinkOffset(radio, 100);
    EXPECT_EQ(radio.offsets.uplinkHz, tracker::maxOffsetHz);
    rotor::moveUplinkOffset(radio, -3000000);
    EXPECT_EQ(radio.offsets.uplinkHz, -tracker::maxOffsetHz);
    EXPECT_EQ(radio.offsets.downlinkHz, 350);
}

// A rig that answers that it cannot transmit (no split, a receiver) is
// asked once: the status row says so and the receive side is tuned on. A
// block with a downlink alone never asks for a transmit frequency, and says
// nothing.
TEST_F(RadioTest, ReceiveOnly) {
    Radio radio = radioFor(false, std::nullopt);
    rig.cannotTransmit = true;
    rotor::tuneRadio(radio, 3, false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"rx 145948539", "tx 435104354"}));
    const std::string said = "Funkger\x84t kann nicht senden: nur der Empfang wird nachgef\x81hrt";
    EXPECT_EQ(radio.status, said);
    EXPECT_FALSE(radio.lost);
    EXPECT_FALSE(rotor::uplinkOffsetMovable(radio));
    rotor::tuneRadio(radio, 5, false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "rx " + std::to_string(std::llround(145950000.0L * (1 - 5 / c)))}));
    EXPECT_EQ(radio.status, said);
    EXPECT_EQ(rotor::radioTexts(radio)[1].text.find("Uplink"), std::string::npos);

    rig = FakeRig{};
    tracker::SatelliteFrequencies block;
    block.downlinkHz = 145950000;
    block.mode = tracker::RadioMode::FM;
    Radio receiver = rotor::radioOf(block, {"Testger\x84t", &fakeFunctions}, {});
    rotor::tuneRadio(receiver, 3, false);
    rotor::tuneRadio(receiver, 5, false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "mode FM -", "rx 145948539",
                               "rx " + std::to_string(std::llround(145950000.0L * (1 - 5 / c)))}));
    EXPECT_TRUE(receiver.status.empty());
    EXPECT_FALSE(rotor::uplinkOffsetMovable(receiver));
}

TEST_F(RadioTest, RowsOfRateShiftAndFrequencies) {
    Radio radio = radioFor(false, tracker::RadioMode::USB);
    rotor::tuneRadio(radio, -3, true);
    const auto texts = rotor::radioTexts(radio);
    ASSERT_EQ(texts.size(), 2u);
    // -3 km/s: 145.95 MHz * 3/c = +1460.51 Hz; 435.1 MHz / (1 + 3/c) 4354.0 Hz lower.
    EXPECT_EQ(texts[0].row, 22);
    EXPECT_EQ(texts[0].text.substr(0, 76),
              "Radialgeschwindigkeit -3.000 km/s  Doppler +1461 Hz  (f\x81r den Aufgang)"
              "      ");
    EXPECT_EQ(texts[1].row, 24);
    EXPECT_EQ(texts[1].text.substr(0, 51), "Downlink 145.951461 MHz  Uplink 435.095646 MHz  USB");
    EXPECT_EQ(texts[1].text.size(), 78u);
}

TEST(ReadStationFile, RigKeys) {
    testsupport::TempDir dir;
    dir.write("SAT.DAT",
              "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nRIGPORT: 127.0.0.1:4532\r\n"
              "RIG: 2\r\nRIGBAUD: 9600\r\nrig: 3\r\n");
    rotor::RotorSettings s;
    ASSERT_TRUE(rotor::readStationFile(s, dir.file("SAT.DAT")));
    EXPECT_TRUE(s.hamlibRig);
    EXPECT_EQ(s.rigModelText, "2");
    EXPECT_EQ(s.rigPort, "127.0.0.1:4532");
    EXPECT_EQ(s.rigBaudText, "9600");
    // The rig alone turns no rotor on.
    EXPECT_FALSE(s.interfaceEnabled);
    EXPECT_FALSE(s.hamlibRotor);
}

}  // namespace
