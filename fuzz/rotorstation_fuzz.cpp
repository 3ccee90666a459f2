// The station file SAT.DAT as the rotor utility reads it, then the frames
// for a sweep of directions with the calibration read: settings within their
// fields' ranges, every frame the interface's 49 two-line writes, and the
// stop rule within one turn.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "rotor/aim.hpp"
#include "rotor/driver.hpp"
#include "rotor/station.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::scratchDir() + "/SAT.DAT";
    fuzzsupport::writeFile(path, data, size);

    rotor::RotorSettings settings;
    FUZZ_CHECK(rotor::readStationFile(settings, path));
    FUZZ_CHECK(settings.printerIndex <= 3);
    // The Hamlib keys' values are single lines as the reader cut them.
    for (const std::string* text :
         {&settings.rotorModelText, &settings.rotorPort, &settings.rotorBaudText}) {
        FUZZ_CHECK(text->size() <= 255);
        FUZZ_CHECK(text->find_first_of("\r\n") == std::string::npos);
    }
    FUZZ_CHECK(settings.hamlibRotor || settings.rotorModelText.empty());

    // The stop rule keeps every direction within the one turn from the stop.
    for (long double azimuth = -720; azimuth <= 720; azimuth += 37.5L) {
        long double turn = rotor::turnFromStop(settings, azimuth);
        FUZZ_CHECK(turn >= 0 && turn < 360);
    }

    std::vector<std::uint8_t> written;
    rotor::PortWriter port = [&](std::uint8_t byte) { written.push_back(byte); };
    const long double low =
        settings.stopUp < settings.stopDown ? settings.stopUp : settings.stopDown;
    const long double high =
        settings.stopUp < settings.stopDown ? settings.stopDown : settings.stopUp;
    for (long double elevation : {-2.0L, -1.0L, 0.0L, 45.0L, 90.0L}) {
        int value = rotor::elevationToValue(settings, elevation);
        if (elevation >= 0)
            FUZZ_CHECK(value >= low - 1 && value <= high + 1);
        for (long double azimuth = 0; azimuth < 360; azimuth += 22.5L) {
            written.clear();
            rotor::sendPosition(settings, port, azimuth, elevation);
            bool frame = settings.interfaceEnabled && elevation > -2;
            FUZZ_CHECK(written.size() ==
                       (frame ? static_cast<std::size_t>(rotor::frameWrites) : 0u));
            for (std::uint8_t byte : written) FUZZ_CHECK(byte <= 3);  // data and clock lines only
            if (frame)
                FUZZ_CHECK(written.back() == 0);
        }
    }
    return 0;
}
