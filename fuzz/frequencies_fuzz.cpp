// The frequency file FUNK.DAT: whatever the bytes, every block kept names a
// satellite and carries a frequency above 0 in whole Hz and offsets within
// their bound, every warning is one printable line, and the Doppler
// arithmetic over a block stays finite. Offsets written into a block read
// back as written, and every other block as it was; a refused write leaves
// the file's bytes as they were.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "tracker/plans/doppler.hpp"
#include "tracker/station/frequencies.hpp"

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

        FUZZ_CHECK(std::abs(block.offsets.downlinkHz) <= tracker::maxOffsetHz);
        FUZZ_CHECK(std::abs(block.offsets.uplinkHz) <= tracker::maxOffsetHz);

        tracker::TransponderPlan plan = tracker::transponderPlan(block);
        for (long double rate : {-8.0L, 8.0L}) {
            tracker::RadioTuning ground =
                tracker::groundFrequencies(plan, block.offsets, block.doppler, rate);
            FUZZ_CHECK(ground.receiveHz.has_value() == block.downlinkHz.has_value());
            FUZZ_CHECK(ground.transmitHz.has_value() == block.uplinkHz.has_value());
            for (auto hz : {ground.receiveHz, ground.transmitHz}) {
                if (hz)
                    FUZZ_CHECK(std::isfinite(*hz) && *hz == std::nearbyintl(*hz));
            }
            if (ground.receiveHz) {
                // Heard where it was tuned: the dial moved the downlink by
                // no more than the rounding to whole Hz.
                tracker::TransponderPlan moved = tracker::followDial(
                    plan, block.offsets, block.doppler, *ground.receiveHz, rate);
                FUZZ_CHECK(std::fabs(*moved.downlinkHz - *plan.downlinkHz) < 0.6L);
            }
        }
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

    if (!file.blocks.empty()) {
        // The last block: the others before it keep their lines.
        const tracker::SatelliteFrequencies& target = file.blocks.back();
        const tracker::FrequencyOffsets offsets{target.offsets.downlinkHz == 123 ? -7 : 123, -456};
        const std::string before = fuzzsupport::readFile(path);
        tracker::OffsetsWritten written = tracker::writeOffsets(path, target, offsets);
        if (!written.written) {
            FUZZ_CHECK(!written.reason.empty() && written.reason.find('\n') == std::string::npos);
            FUZZ_CHECK(fuzzsupport::readFile(path) == before);
        } else {
            tracker::FrequencyFile again = tracker::readFrequencyFile(path);
            FUZZ_CHECK(again.blocks.size() == file.blocks.size());
            for (std::size_t i = 0; i < again.blocks.size(); ++i) {
                const tracker::SatelliteFrequencies& a = again.blocks[i];
                const tracker::SatelliteFrequencies& b = file.blocks[i];
                FUZZ_CHECK(a.satelliteName == b.satelliteName && a.lineNumber == b.lineNumber &&
                           a.downlinkHz == b.downlinkHz && a.uplinkHz == b.uplinkHz &&
                           a.mode == b.mode && a.inverting == b.inverting &&
                           a.doppler == b.doppler);
                FUZZ_CHECK(a.offsets == (i + 1 == again.blocks.size() ? offsets : b.offsets));
            }
        }
    }
    return 0;
}
