// The frequency file FUNK.DAT: which frequencies, mode and transponder sense
// the radio uses for a satellite. One block a satellite, blocks separated by
// an empty line, ";" starts a comment:
//
//     SATELLIT: AO-7
//     DOWNLINK: 145.9500      ; MHz, up to six decimals
//     UPLINK:   432.1500
//     MODUS:    USB           ; FM USB LSB CW AM PKTFM PKTUSB PKTLSB
//     INVERS:   JA            ; JA for an inverting linear transponder
//     DOWNLINK-VERSATZ: +350  ; Hz at the ground, added after the Doppler
//     UPLINK-VERSATZ:   -120
//     DOPPLER:  BEIDE         ; BEIDE UPLINK DOWNLINK AUS: which side follows
//
// Lines as every text file of the kit (CR LF or LF, CP437 or UTF-8). A line
// that cannot be read passes its whole block over, with one German line to
// the warning sink; nothing is guessed. The offsets are what the operator
// finds during a pass; writeOffsets keeps them in the file for the next one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/model/diagnostics.hpp"

namespace tracker {

// A satellite's frequencies as they are at the satellite, Hz; either may be
// missing. On an inverting linear transponder the uplink moves the opposite
// way of the downlink.
struct TransponderPlan {
    std::optional<long double> downlinkHz;
    std::optional<long double> uplinkHz;
    bool inverting = false;
};

// Which side of the radio follows the Doppler shift; the other stays on its
// frequency at the satellite (plus its offset). FM operators keep the
// downlink on its channel and correct the uplink only, or the reverse.
enum class DopplerSide {
    Both,      // DOPPLER: BEIDE, the default
    Uplink,    // DOPPLER: UPLINK
    Downlink,  // DOPPLER: DOWNLINK
    Off,       // DOPPLER: AUS
};

// What the operator found a transponder and a radio to be off by: whole Hz
// at the ground, added to what the radio is tuned to after the Doppler
// correction (positive: higher).
struct FrequencyOffsets {
    std::int64_t downlinkHz = 0;  // added to the receive frequency
    std::int64_t uplinkHz = 0;    // added to the transmit frequency
    bool operator==(const FrequencyOffsets&) const = default;
};

// The largest offset either way, Hz: a radio or a transponder a megahertz
// off is no calibration but a wrong frequency (the program's own bound).
inline constexpr std::int64_t maxOffsetHz = 1000000;

inline constexpr std::string_view frequencyFileName = "FUNK.DAT";

// The modes a block may name, by Hamlib's names for them.
enum class RadioMode { FM, USB, LSB, CW, AM, PKTFM, PKTUSB, PKTLSB };

// Hamlib's name of the mode ("USB"), as rig_parse_mode takes it.
std::string_view radioModeName(RadioMode mode);

// One satellite's block.
struct SatelliteFrequencies {
    std::string satelliteName;                // as written, CP437 (UTF-8 turned into CP437)
    std::optional<std::int64_t> downlinkHz;   // at the satellite, above 0
    std::optional<std::int64_t> uplinkHz;     // at the satellite, above 0
    std::optional<RadioMode> mode;            // none: the radio's mode is left alone
    bool inverting = false;                   // INVERS: JA
    FrequencyOffsets offsets;                 // DOWNLINK-VERSATZ, UPLINK-VERSATZ; 0 unless given
    DopplerSide doppler = DopplerSide::Both;  // DOPPLER
    int lineNumber = 0;                       // where the block starts, from 1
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

// What writeOffsets did.
struct OffsetsWritten {
    bool written = false;  // the file holds the offsets now (perhaps it did already)
    std::string reason;    // when not: why, in German (CP437), for one line
};

// Given the path of the frequency file (found without regard to letter case),
// a block as readFrequencyFile gave it and the offsets to keep (Hz, within
// maxOffsetHz); writes the offsets into that block and returns whether it
// did. The block is the one that starts on the block's line and names its
// satellite, or, in a file edited since, the first block that names it. Only
// the block's DOWNLINK-VERSATZ and UPLINK-VERSATZ lines change (their value
// only, key, blanks and comment as they were); an offset the block lacks is
// added behind its last entry, with that line's line end, unless it is 0.
// Every other byte stays as it was. The file is replaced as a whole, so on
// any failure the old file stays untouched; an offset already in the file
// leaves it unwritten.
OffsetsWritten writeOffsets(const std::string& path, const SatelliteFrequencies& block,
                            const FrequencyOffsets& offsets);

}  // namespace tracker
