// The frequency file FUNK.DAT: which frequencies, mode and transponder sense
// the radio uses for a satellite. One block a satellite, blocks separated by
// an empty line, ";" starts a comment:
//
//     SATELLIT: AO-7
//     DOWNLINK: 145.9500      ; MHz, up to six decimals
//     UPLINK:   432.1500
//     MODUS:    USB           ; FM USB LSB CW AM PKTFM PKTUSB PKTLSB
//     INVERS:   JA            ; JA for an inverting linear transponder
//
// Lines as every text file of the kit (CR LF or LF, CP437 or UTF-8). A line
// that cannot be read passes its whole block over, with one German line to
// the warning sink; nothing is guessed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/diagnostics.hpp"
#include "tracker/doppler.hpp"

namespace tracker {

inline constexpr std::string_view frequencyFileName = "FUNK.DAT";

// The modes a block may name, by Hamlib's names for them.
enum class RadioMode { FM, USB, LSB, CW, AM, PKTFM, PKTUSB, PKTLSB };

// Hamlib's name of the mode ("USB"), as rig_parse_mode takes it.
std::string_view radioModeName(RadioMode mode);

// One satellite's block.
struct SatelliteFrequencies {
    std::string satelliteName;               // as written, CP437 (UTF-8 turned into CP437)
    std::optional<std::int64_t> downlinkHz;  // at the satellite, above 0
    std::optional<std::int64_t> uplinkHz;    // at the satellite, above 0
    std::optional<RadioMode> mode;           // none: the radio's mode is left alone
    bool inverting = false;                  // INVERS: JA
    int lineNumber = 0;                      // where the block starts, from 1
};

struct FrequencyFile {
    bool found = false;  // false when there is no such file (which is no fault)
    std::vector<SatelliteFrequencies> blocks;  // the good blocks, in file order
};

// Given the path of a frequency file (found without regard to letter case)
// and a warning sink; returns its good blocks. Every line that cannot be read
// gets one warning naming the path as given, the line and the reason, and
// its block is passed over; a file that exists but cannot be read is one
// warning and no blocks.
FrequencyFile readFrequencyFile(const std::string& path, const Diagnostics& warn = {});

// Given the file and a data set's stored name (CP437); returns the first
// block whose SATELLIT matches it (satelliteNameMatches), or none.
const SatelliteFrequencies* findFrequencies(const FrequencyFile& file, std::string_view storedName);

// The block's frequencies at the satellite, Hz, for the Doppler arithmetic.
TransponderPlan transponderPlan(const SatelliteFrequencies& block);

}  // namespace tracker
