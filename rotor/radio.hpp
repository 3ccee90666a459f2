// The radio while following: its frequencies moved by the satellite's motion
// (tracker/plans/doppler.hpp), shown on the screen and, with a rig, tuned about
// once a second. Like a rotor kind, a rig is one declarative record of a few
// functions; what is done with them (the tuning, the dial, the retries, the
// screen) is done here once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rotor/hamlib_common.hpp"
#include "rotor/screen_layout.hpp"
#include "rotor/station.hpp"
#include "tracker/model/diagnostics.hpp"
#include "tracker/model/types.hpp"
#include "tracker/plans/doppler.hpp"
#include "tracker/station/frequencies.hpp"

namespace rotor {

class HamlibRig;

// What a rig's functions work on.
struct RadioDevice {
    HamlibRig* hamlib = nullptr;  // opened
};

// A rig's few functions; frequencies in Hz.
struct RadioFunctions {
    bool (*setReceive)(RadioDevice&, long double hz);
    // Refused: the rig answered that it cannot transmit there (no split, no
    // transmitter); Failed: it did not answer.
    SettingAnswer (*setTransmit)(RadioDevice&, long double hz);
    // A side left empty is left alone. Refused: the rig cannot take the mode.
    SettingAnswer (*setModes)(RadioDevice&, std::optional<tracker::RadioMode> receive,
                              std::optional<tracker::RadioMode> transmit);
    // The receive frequency the rig reports, read without switching VFOs.
    std::optional<long double> (*readReceive)(RadioDevice&);
    bool (*reopen)(RadioDevice&);
    std::string (*reason)(const RadioDevice&);
};

struct RadioKind {
    std::string name;                           // Hamlib's make and model
    const RadioFunctions* functions = nullptr;  // none: the frequencies are only shown
};

// The rig behind a HamlibRig.
RadioKind hamlibRigKind(HamlibRig& rig);

// The least difference between what the rig reports and what it was set to
// that counts as a turn of the dial, Hz: a rig that tunes in steps of 10 Hz
// reports a frequency up to 5 Hz from the one it was given.
inline constexpr long double dialToleranceHz = 5;

// How far from a frequency of FUNK.DAT the radio may be tuned and still be
// on that satellite's passband: the largest Doppler shift any orbit gives
// there plus the width of a transponder. A receive frequency further away is
// the operator gone elsewhere (another band, another satellite), not a turn
// of the dial; a transmit frequency further away is never sent.
// km/s; the escape speed at the Earth's surface (11.2) plus the station's
// own speed on the turning Earth (0.5), rounded up: no orbit's range rate
// is larger
inline constexpr long double largestRangeRateKmPerS = 12;
// Hz; the widest linear transponder in amateur use (250 kHz), so that a
// DOWNLINK or UPLINK given at one end of the passband still covers it
inline constexpr long double transponderWidthHz = 250000;

// Given a frequency of FUNK.DAT and one the radio is or would be tuned to,
// Hz; true when the second lies within the first's reach as above.
bool withinPassband(long double blockHz, long double tunedHz);

struct Radio {
    RadioKind kind;
    RadioDevice device;
    tracker::TransponderPlan plan;        // at the satellite; the dial moves it
    tracker::TransponderPlan home;        // as FUNK.DAT gives it, never moved
    tracker::SatelliteFrequencies block;  // the block of FUNK.DAT, to keep the offsets in
    // Hz at the ground, added after the Doppler; the keys move the uplink's.
    tracker::FrequencyOffsets offsets;
    tracker::DopplerSide side = tracker::DopplerSide::Both;  // which side follows the Doppler
    // The rig refused to transmit: only the receive side is tuned from then on.
    bool receiveOnly = false;
    // The receiver stands far off the passband: nothing is tuned until it
    // is back, and the plan stays the last good one.
    bool away = false;
    std::optional<tracker::RadioMode> mode;
    bool modeSet = false;
    // What the rig was last set to, whole Hz, and the rate it was computed with.
    std::optional<tracker::RadioTuning> tuned;
    // What the screen shows: the last rate and whether it is the next AOS's.
    long double rangeRateKmPerS = 0;
    bool forRise = false;
    bool lost = false;
    std::string status;  // for the status row; empty while all is well
    // A mode the rig refused stays on the status row while the frequencies
    // are tuned all the same; a rig opened again is asked once more.
    std::string modeRefusal;
};

// The radio for `block`, tuned through `kind` (no functions: shown only).
Radio radioOf(const tracker::SatelliteFrequencies& block, RadioKind kind, RadioDevice device);

// Once a second: `rangeRateKmPerS` (km/s, positive receding) is the rate of
// now, or of the next AOS while the satellite is down (`forRise`). A rig that
// failed is opened again first; the mode is set once on both sides (a rig
// that refuses it is tuned without, and the status row says so); a receive
// frequency the rig reports that velka did not set is the operator's dial and
// moves the plan (followDial with the rate last tuned with); one far off
// the passband (withinPassband) is the operator gone elsewhere: the status
// row says so and nothing is set. Then each side whose whole Hz changed is
// set (groundFrequencies: the offsets added, the Doppler on the block's
// side); a transmit frequency that is not positive or lies off its passband
// is not sent. A rig that refuses the transmit frequency is tuned on the
// receive side alone from then on, and the status row says so.
void tuneRadio(Radio& radio, long double rangeRateKmPerS, bool forRise);

// The status row for a rig that failed with `reason` (CP437).
std::string radioFailureStatus(const std::string& reason);

// The status row for a receiver the operator took to `receivedHz`, far off
// the passband (CP437).
std::string awayStatus(long double receivedHz);

// The status row for a transmit frequency `transmitHz` that is not sent.
std::string transmitRefusedStatus(long double transmitHz);

// The status row for a rig that refused the transmit frequency (CP437).
std::string receiveOnlyStatus();

// The status row for a rig whose call has not come back for `seconds` (CP437).
std::string radioStalledStatus(long seconds);

// The status row for a rig that refused `mode` with `reason` (CP437).
std::string modeRefusedStatus(tracker::RadioMode mode, const std::string& reason);

// The rows of the range rate, the Doppler shift and the frequencies (each
// with its offset, when it has one).
std::vector<ScreenText> radioTexts(const Radio& radio);

// Hz; how far the keys move the uplink's offset: Page Up and Page Down by
// the small step, + and - by the large one (the program's own values).
inline constexpr std::int64_t smallOffsetStepHz = 10;
inline constexpr std::int64_t largeOffsetStepHz = 100;

// Whether the keys can move the uplink's offset: a block with an uplink, on
// a rig that has not refused to transmit.
bool uplinkOffsetMovable(const Radio& radio);

// Moves the uplink's offset by `stepHz`, kept within tracker::maxOffsetHz.
void moveUplinkOffset(Radio& radio, std::int64_t stepHz);

// Whether the offsets differ from the ones FUNK.DAT gave.
bool offsetsChanged(const Radio& radio);

// The radio for following `set`: from its block in FUNK.DAT, without a rig
// of its own (rotor/hamlib_worker.hpp tunes one). Nothing when FUNK.DAT has
// no block for it (with RIG set, `warn` hears that the radio is not tuned).
std::optional<Radio> startRadio(const RotorSettings& settings, const tracker::ElementSet& set,
                                const tracker::Diagnostics& warn);

}  // namespace rotor
