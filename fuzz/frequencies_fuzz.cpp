// The frequency file FUNK.DAT: whatever the bytes, every block kept names a
// satellite and carries a frequency above 0 in whole Hz, every warning is one
// printable line, and the Doppler arithmetic over a block stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "tracker/doppler.hpp"
#include "tracker/frequencies.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzzsupport::scratchDir() + "/FUNK.DAT";
    fuzzsupport::writeFile(path, data, size);

    std::vector<std::string> warnings;
    tracker::FrequencyFile file = tracker::readFrequencyFile(
        path, [&](std::string_view line) { warnings.emplace_back(line); });
    FUZZ_CHECK(file.found);
    for (const std::string& line : warnings) {
        FUZZ_CHECK(!line.empty());
        for (char c : line) FUZZ_CHECK(static_cast<unsigned char>(c) >= 32 && c != 127);
    }
    // At most one block in every two lines, and no more lines than bytes.
    FUZZ_CHECK(file.blocks.size() <= size / 2 + 1);
    int lastLine = 0;
    for (const tracker::SatelliteFrequencies& block : file.blocks) {
        FUZZ_CHECK(!block.satelliteName.empty());
        FUZZ_CHECK(block.satelliteName.find(';') == std::string::npos);
        FUZZ_CHECK(block.downlinkHz || block.uplinkHz);
        for (auto hz : {block.downlinkHz, block.uplinkHz}) {
            if (hz)
                FUZZ_CHECK(*hz > 0 && *hz < 1000000LL * 1000000LL);
        }
        FUZZ_CHECK(block.lineNumber > lastLine);
        lastLine = block.lineNumber;
        FUZZ_CHECK(tracker::findFrequencies(file, block.satelliteName) != nullptr ||
                   block.satelliteName.find_first_not_of(' ') == std::string::npos);
        if (block.mode)
            FUZZ_CHECK(!tracker::radioModeName(*block.mode).empty());

        tracker::TransponderPlan plan = tracker::transponderPlan(block);
        for (long double rate : {-8.0L, 0.0L, 8.0L}) {
            tracker::RadioTuning tuning = tracker::radioTuning(plan, rate);
            FUZZ_CHECK(tuning.receiveHz.has_value() == block.downlinkHz.has_value());
            FUZZ_CHECK(tuning.transmitHz.has_value() == block.uplinkHz.has_value());
            if (tuning.receiveHz) {
                FUZZ_CHECK(std::isfinite(*tuning.receiveHz) && *tuning.receiveHz > 0);
                tracker::TransponderPlan moved = tracker::followDial(plan, *tuning.receiveHz, rate);
                // Heard where it was tuned: the dial moved nothing.
                FUZZ_CHECK(std::fabs(*moved.downlinkHz - *plan.downlinkHz) < 1e-3L);
            }
            if (tuning.transmitHz)
                FUZZ_CHECK(std::isfinite(*tuning.transmitHz) && *tuning.transmitHz > 0);
        }
    }
    return 0;
}
