/*
 * Checks how directions become interface values and how these go out as register writes.
 * azimuthToValue and elevationToValue are tested alone, where results may leave the range of a
 * byte; sendPosition then limits both values and shifts out the elevation before the azimuth.
 * Recorder takes the place of the port and collects the bytes, which the tests compare directly or
 * hand to decodeFrame.
 */
#include "rotor/driver.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/rotor/default_settings.hpp"

namespace {

using rotor::RotorSettings;

using rotortest::defaults;

struct Recorder {
    std::vector<std::uint8_t> bytes;
    rotor::PortWriter writer() {
        // The writer holds a pointer to this Recorder, which therefore has to outlive it and stay
        // in place. Bytes add up over several frames until a test clears them.
        return [this](std::uint8_t b) { bytes.push_back(b); };
    }
};

// The register writes of one frame, read back: each bit must be the
// triple b, b+2, b and the frame must end with a single 0.
struct Decoded {
    bool wellFormed = false;
    int elevation = -1;
    int azimuth = -1;
};

// Sixteen bits of three writes and the closing 0 make 49. The size is tested first so that w[48]
// exists, and a malformed frame returns with both values still at -1.
Decoded decodeFrame(const std::vector<std::uint8_t>& w) {
    Decoded d;
    if (w.size() != 49 || w[48] != 0)
        return d;
    int values[2] = {0, 0};
    for (int bit = 0; bit < 16; ++bit) {
        int b = w[3 * bit];
        // Just 0, 2, 0 and 1, 3, 1 pass: the data bit stays put while 2 is added and taken away
        // again.
        if (b > 1 || w[3 * bit + 1] != b + 2 || w[3 * bit + 2] != b)
            return d;
        // Bits 0 to 7 build the elevation, 8 to 15 the azimuth. Doubling before adding puts the
        // earliest bit highest: 1, 0, 1 gives 5.
        values[bit / 8] = values[bit / 8] * 2 + b;
    }
    d.wellFormed = true;
    d.elevation = values[0];
    d.azimuth = values[1];
    return d;
}

struct MappingCase {
    long double degrees;
    int value;
};

// The worked values with the default calibration.
const MappingCase azimuthCases[] = {
    {180, 0}, {181, 1}, {270, 64}, {359, 127}, {0, 128}, {90, 191}, {179, 254},
};
const MappingCase elevationCases[] = {
    {0, 0}, {1, 1}, {44, 62}, {45, 64}, {46, 65}, {89, 126}, {90, 127},
};

// The azimuth counts from the stop: 270 is 90 degrees on, 90 / 360 * 255 = 63.75, so 64. For the
// elevation, 46 / 90 * 127 = 64.9, so 65.
TEST(RotorMapping, DefaultCalibration) {
    RotorSettings s = defaults();
    for (const auto& c : azimuthCases) {
        EXPECT_EQ(rotor::azimuthToValue(s, c.degrees), c.value) << "azimuth " << double(c.degrees);
    }
    for (const auto& c : elevationCases) {
        EXPECT_EQ(rotor::elevationToValue(s, c.degrees), c.value)
            << "elevation " << double(c.degrees);
    }
}

// Whichever key holds the higher value, the stop direction gives the lower
// one and elevation 90 the higher one.
TEST(RotorMapping, SwappedStopsGiveTheSameValues) {
    // Both pairs change places while stopAngle stays at 180, so the mapping has to order each pair
    // itself.
    RotorSettings s = defaults();
    s.stopRight = 0;
    s.stopLeft = 255;
    s.stopUp = 0;
    s.stopDown = 127;
    for (const auto& c : azimuthCases) {
        EXPECT_EQ(rotor::azimuthToValue(s, c.degrees), c.value) << "azimuth " << double(c.degrees);
    }
    for (const auto& c : elevationCases) {
        EXPECT_EQ(rotor::elevationToValue(s, c.degrees), c.value)
            << "elevation " << double(c.degrees);
    }
}

TEST(RotorMapping, OtherCalibrations) {
    RotorSettings s = defaults();
    s.stopAngle = 0;
    s.stopLeft = 20;
    s.stopRight = 200;
    // f = 90/360: 20 + 45 = 65; f = 270/360: 20 + 135 = 155.
    EXPECT_EQ(rotor::azimuthToValue(s, 90), 65);
    EXPECT_EQ(rotor::azimuthToValue(s, 0), 20);
    EXPECT_EQ(rotor::azimuthToValue(s, 270), 155);
    EXPECT_EQ(rotor::azimuthToValue(s, -90), 155);  // below the stop: one turn added
    s.stopDown = 10;
    s.stopUp = 127;
    EXPECT_EQ(rotor::elevationToValue(s, 45), 68);  // 10 + 58.5, half to even
    // Out of range directions are mapped, not limited.
    EXPECT_EQ(rotor::elevationToValue(s, -1.9L), 8);  // 10 - 2.47
    // Twice the full range: 10 + 2 * 117 = 244.
    EXPECT_EQ(rotor::elevationToValue(s, 180), 244);
    s.stopAngle = -200;
    EXPECT_EQ(rotor::azimuthToValue(s, 340), 290);  // f = 540/360: 20 + 270
}

TEST(RotorDriver, FrameForAzimuth0Elevation45) {
    Recorder r;
    // The frame is written out in full to fix the order of the two values, which a mix-up of equal
    // values would not reveal.
    rotor::sendPosition(defaults(), r.writer(), 0, 45);
    // Elevation 64 = 01000000, azimuth 128 = 10000000.
    const std::vector<std::uint8_t> expected = {
        0, 2, 0, 1, 3, 1, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0,  // 64
        1, 3, 1, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0,  // 128
        0,
    };
    EXPECT_EQ(r.bytes, expected);
}

TEST(RotorDriver, SendByteShiftsTheMostSignificantBitFirst) {
    Recorder r;
    // Eight bits make 24 writes. The closing 0 belongs to the whole frame, so sendByte must not
    // add it.
    rotor::sendByte(r.writer(), 0xA5);  // 10100101
    const std::vector<std::uint8_t> expected = {1, 3, 1, 0, 2, 0, 1, 3, 1, 0, 2, 0,
                                                0, 2, 0, 1, 3, 1, 0, 2, 0, 1, 3, 1};
    EXPECT_EQ(r.bytes, expected);
}

TEST(RotorDriver, ElevationLimitAndSwitchedOffInterfaceSendNothing) {
    RotorSettings s = defaults();
    Recorder r;
    // -2 itself is already too low to be sent, while -1.9 still is. The recorder is not cleared in
    // this test, so the last check covers all the calls.
    rotor::sendPosition(s, r.writer(), 0, -2);
    rotor::sendPosition(s, r.writer(), 0, -45);
    EXPECT_TRUE(r.bytes.empty());

    s.interfaceEnabled = false;
    rotor::sendPosition(s, r.writer(), 0, 45);
    EXPECT_TRUE(r.bytes.empty());
}

TEST(RotorDriver, ElevationJustAboveTheLimitSends) {
    RotorSettings s = defaults();
    // With stopDown at 0 the result would be negative and limited to 0. Starting at 10 keeps it
    // visible: 10 - 2.47 = 7.53, so 8.
    s.stopDown = 10;
    Recorder r;
    rotor::sendPosition(s, r.writer(), 0, -1.9L);
    Decoded d = decodeFrame(r.bytes);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(d.elevation, 8);
    EXPECT_EQ(d.azimuth, 128);
}

// A value outside 0..255 goes out as the nearest value the interface takes.
TEST(RotorDriver, ValuesOutsideAByteAreLimited) {
    RotorSettings s = defaults();
    Recorder r;
    rotor::sendPosition(s, r.writer(), 0, -1.9L);  // 0 - 2.68: -3
    Decoded d = decodeFrame(r.bytes);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(d.elevation, 0);

    // decodeFrame accepts exactly one frame, so the first 49 bytes have to go.
    r.bytes.clear();
    s.stopAngle = -200;
    // A plain cast to a byte would turn 382 into 126. The elevation, 180 / 90 * 127 = 254, still
    // fits and passes unchanged, so each value is limited by itself.
    rotor::sendPosition(s, r.writer(), 339, 180);  // azimuth 382, elevation 254
    d = decodeFrame(r.bytes);
    ASSERT_TRUE(d.wellFormed);
    EXPECT_EQ(d.azimuth, 255);
    EXPECT_EQ(d.elevation, 254);

    // One step outside each end gives that end, and a value within the range is returned as it is.
    EXPECT_EQ(rotor::clampToByte(-1), 0);
    EXPECT_EQ(rotor::clampToByte(256), 255);
    EXPECT_EQ(rotor::clampToByte(17), 17);
}

}  // namespace
