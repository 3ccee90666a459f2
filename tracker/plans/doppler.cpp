/*
 * Turns frequencies at the satellite into ground frequencies and back for a given range rate.
 * groundFrequencies leads from the plan to the radio and followDial from the radio back to the
 * plan, so both must be given the same offsets, side rule and range rate. Nothing is kept between
 * calls. largestDownlinkShift instead gets its range rates from the orbit model, one per sample.
 */
#include "tracker/plans/doppler.hpp"

#include <cmath>

#include "astro/astro.hpp"
#include "tracker/model/rangerate.hpp"

namespace tracker {

using astro::secondsPerDay;

long double dopplerFactor(long double rangeRateKmPerS) {
    return 1 - rangeRateKmPerS / speedOfLightKmPerS;
}

long double downlinkHeardHz(long double downlinkHz, long double rangeRateKmPerS) {
    return downlinkHz * dopplerFactor(rangeRateKmPerS);
}

long double uplinkToTransmitHz(long double uplinkHz, long double rangeRateKmPerS) {
    return uplinkHz / dopplerFactor(rangeRateKmPerS);
}

long double downlinkAtSatelliteHz(long double heardHz, long double rangeRateKmPerS) {
    return heardHz / dopplerFactor(rangeRateKmPerS);
}

long double downlinkShiftHz(long double downlinkHz, long double rangeRateKmPerS) {
    // Equals downlinkHz * (k - 1) without subtracting two nearly equal frequencies: 435 MHz
    // approaching at 7 km/s gives about +10157 Hz.
    return -downlinkHz * rangeRateKmPerS / speedOfLightKmPerS;
}

RadioTuning radioTuning(const TransponderPlan& plan, long double rangeRateKmPerS) {
    RadioTuning tuning;
    tuning.rangeRateKmPerS = rangeRateKmPerS;
    if (plan.downlinkHz)
        tuning.receiveHz = downlinkHeardHz(*plan.downlinkHz, rangeRateKmPerS);
    if (plan.uplinkHz)
        tuning.transmitHz = uplinkToTransmitHz(*plan.uplinkHz, rangeRateKmPerS);
    return tuning;
}

bool correctsDownlink(DopplerSide side) {
    return side == DopplerSide::Both || side == DopplerSide::Downlink;
}

bool correctsUplink(DopplerSide side) {
    return side == DopplerSide::Both || side == DopplerSide::Uplink;
}

RadioTuning groundFrequencies(const TransponderPlan& plan, const FrequencyOffsets& offsets,
                              DopplerSide side, long double rangeRateKmPerS) {
    RadioTuning tuning;
    tuning.rangeRateKmPerS = rangeRateKmPerS;
    if (plan.downlinkHz) {
        const long double hz = correctsDownlink(side)
                                   ? downlinkHeardHz(*plan.downlinkHz, rangeRateKmPerS)
                                   : *plan.downlinkHz;
        // The offset is added after the Doppler factor, so it stays in ground Hz; rounding comes
        // last.
        tuning.receiveHz = astro::roundHalfEven(hz + static_cast<long double>(offsets.downlinkHz));
    }
    if (plan.uplinkHz) {
        const long double hz = correctsUplink(side)
                                   ? uplinkToTransmitHz(*plan.uplinkHz, rangeRateKmPerS)
                                   : *plan.uplinkHz;
        tuning.transmitHz = astro::roundHalfEven(hz + static_cast<long double>(offsets.uplinkHz));
    }
    return tuning;
}

TransponderPlan followDial(const TransponderPlan& plan, const FrequencyOffsets& offsets,
                           DopplerSide side, long double receivedHz,
                           long double lastRangeRateKmPerS) {
    if (!plan.downlinkHz)
        return plan;
    TransponderPlan moved = plan;
    // Undoes groundFrequencies in reverse order, offset first. Its rounding cannot be undone, so
    // even an untouched dial can move the plan by about half a hertz.
    const long double heardHz = receivedHz - static_cast<long double>(offsets.downlinkHz);
    moved.downlinkHz =
        correctsDownlink(side) ? downlinkAtSatelliteHz(heardHz, lastRangeRateKmPerS) : heardHz;
    const long double turnedHz = *moved.downlinkHz - *plan.downlinkHz;
    // Turning the downlink up 2 kHz moves an inverting uplink down 2 kHz, which keeps their sum
    // constant.
    if (plan.uplinkHz)
        moved.uplinkHz = *plan.uplinkHz + (plan.inverting ? -turnedHz : turnedHz);
    return moved;
}

TransponderPlan followDial(const TransponderPlan& plan, long double receivedHz,
                           long double lastRangeRateKmPerS) {
    return followDial(plan, {}, DopplerSide::Both, receivedHz, lastRangeRateKmPerS);
}

LargestShift largestDownlinkShift(const ElementSet& set, const Station& station, UtcSecond from,
                                  UtcSecond to, long double downlinkHz, int stepSeconds) {
    // A step of zero would never reach `to`, and the loop would not end.
    if (stepSeconds < 1)
        stepSeconds = 1;
    LargestShift largest;
    largest.second = from;
    bool first = true;
    UtcSecond second = from;
    while (true) {
        long double rate =
            computeRangeRate(set, station, static_cast<long double>(second) / secondsPerDay)
                .rangeRateKmPerS;
        long double shift = downlinkShiftHz(downlinkHz, rate);
        // The strict comparison keeps the earliest of equally large shifts.
        if (first || std::fabs(shift) > std::fabs(largest.shiftHz)) {
            largest = {shift, second};
            first = false;
        }
        if (second >= to)
            break;
        // Shortens the last step so that `to` itself is sampled: 0 to 25 in steps of 10 looks at
        // 0, 10, 20 and 25.
        second = (to - second > stepSeconds) ? second + stepSeconds : to;
    }
    return largest;
}

}  // namespace tracker
