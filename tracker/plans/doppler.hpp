// The radio's frequencies moved by the satellite's motion: the downlink as it
// is heard on the ground, the uplink to transmit so that it arrives on its
// frequency, and the operator's dial turned back into the frequency at the
// satellite.
//
// A signal that travels between station and satellite while their distance
// grows at the range rate v (km/s, positive while the satellite moves away)
// arrives with its frequency multiplied by k = 1 - v / c. That is the first
// order in v / c; the second-order terms (the relativistic and transverse
// ones) stay below 0.3 Hz at 435 MHz for a low orbit, under the 1 Hz the radio
// is tuned to. The same k holds both ways, and the uplink is divided by it,
// so that transmitting and receiving are exact inverses of each other.
#pragma once

#include <cstdint>
#include <optional>

#include "tracker/model/types.hpp"
#include "tracker/station/frequencies.hpp"

namespace tracker {

// km/s; the speed of light in vacuum (exact, by the definition of the metre)
inline constexpr long double speedOfLightKmPerS = 299792.458L;

// Given the range rate (km/s, positive receding); returns the factor k by which
// a frequency changes between station and satellite (dimensionless).
long double dopplerFactor(long double rangeRateKmPerS);

// Given the frequency the satellite transmits (Hz) and the range rate (km/s);
// returns the frequency heard on the ground, Hz: higher while it approaches.
long double downlinkHeardHz(long double downlinkHz, long double rangeRateKmPerS);

// Given the frequency that shall arrive at the satellite (Hz) and the range
// rate (km/s); returns the frequency to transmit, Hz: lower while it approaches.
long double uplinkToTransmitHz(long double uplinkHz, long double rangeRateKmPerS);

// Given a frequency heard on the ground (Hz) and the range rate it was heard
// with (km/s); returns the frequency the satellite sent, Hz.
long double downlinkAtSatelliteHz(long double heardHz, long double rangeRateKmPerS);

// Given a side rule; returns whether it corrects the downlink, the uplink.
bool correctsDownlink(DopplerSide side);
bool correctsUplink(DopplerSide side);

// What the radio is set to for one range rate: receive and transmit, Hz.
struct RadioTuning {
    std::optional<long double> receiveHz;
    std::optional<long double> transmitHz;
    long double rangeRateKmPerS = 0;  // the rate these were computed with
};

// Given the frequencies at the satellite and the range rate (km/s); returns
// the frequencies to receive and transmit on the ground, Hz.
RadioTuning radioTuning(const TransponderPlan& plan, long double rangeRateKmPerS);

// Given the frequencies at the satellite, the offsets (Hz at the ground), the
// side rule and the range rate (km/s, positive receding); returns what the
// radio is set to, in whole Hz (nearest, an exact half to even): each side
// that the rule corrects as radioTuning gives it, the other at its frequency
// at the satellite, then its offset added. A side the plan lacks stays
// empty, so a receive-only block gives no transmit frequency.
RadioTuning groundFrequencies(const TransponderPlan& plan, const FrequencyOffsets& offsets,
                              DopplerSide side, long double rangeRateKmPerS);

// The operator's dial, for a radio tuned by groundFrequencies. Given the
// plan, the offsets and the side rule it was tuned with, the receive
// frequency the radio reports now (Hz) and the range rate of that tuning
// (km/s); returns the plan with the downlink the operator now listens to at
// the satellite (the downlink offset taken off, then the Doppler factor when
// the rule corrects the downlink) and the uplink moved by the same amount
// (the opposite way on an inverting transponder). groundFrequencies of the
// result gives the uplink to transmit. A plan without a downlink is
// returned unchanged.
TransponderPlan followDial(const TransponderPlan& plan, const FrequencyOffsets& offsets,
                           DopplerSide side, long double receivedHz,
                           long double lastRangeRateKmPerS);

// The operator's dial. Given the frequencies at the satellite, the receive
// frequency the radio reports now (Hz, turned there by the operator) and the
// range rate the radio was last tuned with (km/s); returns the plan with the
// downlink the operator now listens to at the satellite and the uplink moved
// by the same amount (the opposite way on an inverting transponder), so that
// the uplink keeps its place in the passband. A plan without a downlink is
// returned unchanged.
TransponderPlan followDial(const TransponderPlan& plan, long double receivedHz,
                           long double lastRangeRateKmPerS);

// Given a frequency at the satellite (Hz) and the range rate (km/s); returns
// the shift of that downlink as heard on the ground, Hz (heard minus sent).
long double downlinkShiftHz(long double downlinkHz, long double rangeRateKmPerS);

// The largest shift over a span of time, with its sign.
struct LargestShift {
    long double shiftHz = 0;
    UtcSecond second = 0;  // where it was found
};

// Given a set as loading keeps it, the station (degrees), a span of whole UTC
// seconds (from <= to) and a downlink at the satellite (Hz); returns the
// downlink shift of largest magnitude over the span, sampled every
// `stepSeconds` and at both ends (where a low pass has its largest shift).
LargestShift largestDownlinkShift(const ElementSet& set, const Station& station, UtcSecond from,
                                  UtcSecond to, long double downlinkHz, int stepSeconds = 10);

}  // namespace tracker
