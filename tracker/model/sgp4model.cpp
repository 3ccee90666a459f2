/*
 * Turns a loaded element set into SGP4's units and reports where the satellite is at a day number,
 * as bare positions and velocities or as seen from a station. A set becomes elements, the elements
 * a state, the state a moment, and the moment a view with look angles and sub-point. A caller
 * holding only a set goes through a per-thread memory of the last state; one holding a state skips
 * it. Model errors travel as values through each step, so a result's error must be tested before
 * its other fields are read.
 */
#include "tracker/model/sgp4model.hpp"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "astro/astro.hpp"
#include "platform/cp437.hpp"
#include "tracker/model/calendar.hpp"

namespace tracker {

namespace {

using namespace platform::literals;

// rad per degree, exact: the kit's own degToRad is a hair short of it, and
// SGP4 reproduces its published results only with the exact value
constexpr long double radPerDeg = astro::pi / 180;

// min; minutes of a day
constexpr long double minutesPerDay = 1440;

// The elements' fields, to tell one set from another bit for bit.
std::array<std::uint64_t, 9> bitsOf(const sgp4::Sgp4Elements& e) {
    // Comparing bits instead of values lets a NaN match itself, so such a set is not initialised
    // again on each call; 0.0 and -0.0 count as different.
    return {std::bit_cast<std::uint64_t>(e.epochJd),
            std::bit_cast<std::uint64_t>(e.epochJdFraction),
            std::bit_cast<std::uint64_t>(e.bstarPerEarthRadius),
            std::bit_cast<std::uint64_t>(e.inclinationRad),
            std::bit_cast<std::uint64_t>(e.raanRad),
            std::bit_cast<std::uint64_t>(e.eccentricity),
            std::bit_cast<std::uint64_t>(e.argPerigeeRad),
            std::bit_cast<std::uint64_t>(e.meanAnomalyRad),
            std::bit_cast<std::uint64_t>(e.meanMotionRadPerMin)};
}

// Given elements; the model's state for them (sgp4::initialise), kept for
// the last elements asked on this thread: the report and the planner ask one
// set for moment after moment, and the same elements give the same state.
const std::variant<sgp4::Sgp4State, sgp4::Sgp4Error>& sgp4StateOf(
    const sgp4::Sgp4Elements& elements) {
    struct Last {
        bool known = false;
        std::array<std::uint64_t, 9> bits{};
        std::variant<sgp4::Sgp4State, sgp4::Sgp4Error> state = sgp4::Sgp4Error::none;
    };
    // The returned reference points into this one slot per thread: a later call on the same thread
    // with other elements overwrites what it refers to.
    thread_local Last last;
    const std::array<std::uint64_t, 9> bits = bitsOf(elements);
    if (!last.known || last.bits != bits) {
        // A failed initialisation is kept like a good state, so asking again returns the same
        // error without new work.
        last.state = sgp4::initialise(elements);
        last.bits = bits;
        last.known = true;
    }
    return last.state;
}

}  // namespace

sgp4::Sgp4Elements sgp4ElementsOf(const ElementSet& set) {
    sgp4::Sgp4Elements elements;
    const long double epochJd = epochDayNumber(set) + julianDateOfDayNumberZero;
    // One double near 2.45 million days resolves only some 40 microseconds, hence the split before
    // narrowing: day number 36527.25 gives JD 2451545.75, kept as 2451545 and 0.75.
    const long double epochDay = std::floor(epochJd);
    elements.epochJd = static_cast<double>(epochDay);
    elements.epochJdFraction = static_cast<double>(epochJd - epochDay);
    elements.bstarPerEarthRadius = static_cast<double>(set.bstarPerEarthRadius.value_or(0));
    elements.inclinationRad = static_cast<double>(set.inclinationDeg * radPerDeg);
    elements.raanRad = static_cast<double>(set.raanDeg * radPerDeg);
    elements.eccentricity = static_cast<double>(set.eccentricity);
    elements.argPerigeeRad = static_cast<double>(set.argPerigeeDeg * radPerDeg);
    elements.meanAnomalyRad = static_cast<double>(set.meanAnomalyDeg * radPerDeg);
    // Revolutions per day times 2 pi over 1440: 15 become about 0.06545 rad/min.
    elements.meanMotionRadPerMin =
        static_cast<double>(set.meanMotion * 2 * astro::pi / minutesPerDay);
    return elements;
}

namespace {

Sgp4Moment momentAt(const sgp4::Sgp4State& state, long double dayNumber,
                    sgp4::ResonanceSteps* steps, bool withVelocity) {
    Sgp4Moment moment;
    // The cast makes the sum extended, so joining day and fraction does not lose what the split
    // preserved.
    const long double epochJd =
        static_cast<long double>(state.elements.epochJd) + state.elements.epochJdFraction;
    const long double julianDate = dayNumber + julianDateOfDayNumberZero;
    // The large dates are subtracted before narrowing to double. Half a day after the epoch gives
    // 720; moments before it give negative minutes.
    const auto minutes = static_cast<double>((julianDate - epochJd) * minutesPerDay);
    const sgp4::Sgp4Result result = withVelocity ? sgp4::propagate(state, minutes, steps)
                                                 : sgp4::propagatePosition(state, minutes, steps);
    // On an error the vectors stay zero and withVelocity keeps its default, whichever variant was
    // asked.
    if (result.error != sgp4::Sgp4Error::none) {
        moment.error = result.error;
        return moment;
    }
    moment.temePositionKm = result.positionKm;
    moment.temeVelocityKmPerS = result.velocityKmPerS;
    moment.turn =
        sgp4::siderealTurnOf(sgp4::greenwichMeanSiderealRad(static_cast<double>(julianDate)));
    moment.fixed = sgp4::temeToEarthFixed(result.positionKm, result.velocityKmPerS, moment.turn);
    moment.withVelocity = withVelocity;
    // The turn to Earth-fixed axes takes off the Earth's rotation, so even a zero velocity comes
    // out as non-zero there; it is cleared again.
    if (!withVelocity)
        moment.fixed.velocityKmPerS = {};
    return moment;
}

}  // namespace

Sgp4Moment sgp4MomentAt(const sgp4::Sgp4State& state, long double dayNumber,
                        sgp4::ResonanceSteps* steps) {
    return momentAt(state, dayNumber, steps, true);
}

Sgp4Moment sgp4PositionAt(const sgp4::Sgp4State& state, long double dayNumber,
                          sgp4::ResonanceSteps* steps) {
    return momentAt(state, dayNumber, steps, false);
}

sgp4::GeodeticPlace sgp4StationPlace(const Station& station) {
    // Filled by position: longitude comes before latitude.
    return {static_cast<double>(station.longitudeDeg), static_cast<double>(station.latitudeDeg),
            static_cast<double>(station.heightM)};
}

Sgp4View viewWithSgp4(const sgp4::Sgp4State& state, const Station& station, long double dayNumber) {
    Sgp4View view;
    const Sgp4Moment moment = sgp4MomentAt(state, dayNumber);
    if (moment.error) {
        view.error = moment.error;
        return view;
    }
    view.sighting = {sgp4::lookAngles(moment.fixed, sgp4StationPlace(station)),
                     sgp4::geodeticSubPoint(moment.fixed.positionKm)};
    const sgp4::Vector3& r = moment.temePositionKm;
    // Turning about the Earth's axis keeps lengths, so the Earth-fixed position would give the
    // same radius.
    view.radiusKm = std::hypot(r[0], r[1], r[2]);
    return view;
}

Sgp4View viewWithSgp4(const ElementSet& set, const Station& station, long double dayNumber) {
    const auto& state = sgp4StateOf(sgp4ElementsOf(set));
    if (const auto* error = std::get_if<sgp4::Sgp4Error>(&state)) {
        Sgp4View view;
        view.error = *error;
        return view;
    }
    return viewWithSgp4(std::get<sgp4::Sgp4State>(state), station, dayNumber);
}

std::string_view sgp4ErrorText(sgp4::Sgp4Error error) {
    // Short enough to follow a name on one line of the screen.
    switch (error) {
        // Texts with umlauts need the code page 437 literal; plain ASCII reads the same in both.
        case sgp4::Sgp4Error::none:
            return "kein Fehler";
        case sgp4::Sgp4Error::eccentricityOutOfRange:
            return "Bahn wohl zerfallen (Exzentrizität nicht in 0..1)"_cp437;
        case sgp4::Sgp4Error::meanMotionNotPositive:
            return "mittlere Bewegung nicht positiv";
        case sgp4::Sgp4Error::perturbedEccentricityOutOfRange:
            return "gestörte Exzentrizität nicht in 0..1"_cp437;
        case sgp4::Sgp4Error::semiLatusRectumNegative:
            return "Perigäum unter der Erdoberfläche"_cp437;
        case sgp4::Sgp4Error::decayed:
            return "Bahn zerfallen";
        case sgp4::Sgp4Error::invalidInput:
            return "Bahnelemente oder Zeitpunkt ungültig"_cp437;
        case sgp4::Sgp4Error::notFinite:
            return "keine endlichen Werte";
    }
    // Reached only by a value outside the listed errors.
    return "unbekannter Fehler";
}

}  // namespace tracker
