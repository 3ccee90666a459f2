/*
 * Derives the radio's frequencies from one factor of the range rate, applied by multiplying for
 * reception and by dividing for transmission. followDial runs the reception backwards to update
 * the plan that radioTuning then starts from, and largestDownlinkShift samples the shift over a
 * span.
 */
#include "tracker/doppler.hpp"

#include <cmath>

#include "astro/astro.hpp"
#include "tracker/rangerate.hpp"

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
    // Computed directly, not as the difference of two nearly equal frequencies: 145950000 Hz at 7
    // km/s gives about -3408 Hz.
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

TransponderPlan followDial(const TransponderPlan& plan, long double receivedHz,
                           long double lastRangeRateKmPerS) {
    if (!plan.downlinkHz)
        return plan;
    TransponderPlan moved = plan;
    // The rate must be the one of the last tuning; with a newer one, the change in Doppler shift
    // would pass for a turn of the dial.
    moved.downlinkHz = downlinkAtSatelliteHz(receivedHz, lastRangeRateKmPerS);
    const long double turnedHz = *moved.downlinkHz - *plan.downlinkHz;
    if (plan.uplinkHz)
        moved.uplinkHz = *plan.uplinkHz + (plan.inverting ? -turnedHz : turnedHz);
    return moved;
}

LargestShift largestDownlinkShift(const ElementSet& set, const Station& station, UtcSecond from,
                                  UtcSecond to, long double downlinkHz, int stepSeconds) {
    // A step of zero or less would never reach the end of the span.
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
        if (first || std::fabs(shift) > std::fabs(largest.shiftHz)) {
            largest = {shift, second};
            first = false;
        }
        if (second >= to)
            break;
        // The last step is cut short to land on the end: 0 to 25 in steps of 10 samples 0, 10, 20
        // and 25.
        second = (to - second > stepSeconds) ? second + stepSeconds : to;
    }
    return largest;
}

}  // namespace tracker
