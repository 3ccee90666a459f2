#include "tracker/model/sun.hpp"

#include <array>
#include <cmath>

#include "astro/astro.hpp"
#include "tracker/model/calendar.hpp"

namespace tracker {

namespace {

using astro::degToRad;

// The sun's daily motions follow the Astronomical Almanac's low-precision formulae for the sun
// (section C), which give 0.9856474 and 0.9856003 degrees a day; the mean longitude's rate also
// steps the sidereal angle from one 0:00 to the next. 24 hourly rotations make 360.98568
// degrees a day, a hair more than siderealRateDeg.
// deg/day; the sun's mean longitude; the program's own value, kept for identical output
constexpr long double meanLongitudeRate = 0.9856473L;
// deg/day; the sun's mean anomaly; the Astronomical Almanac's value
constexpr long double meanAnomalyRate = 0.9856003L;
// deg/hour; the Earth's rotation against the stars; the program's own, for identical output
constexpr long double earthRotationPerHour = 15.04107L;
// 1; the equation of the centre's 5/4 e^2 sin 2M; textbook (Smart, Spherical Astronomy)
constexpr long double centreSecondOrder = 1.25L;
// days; J2000.0, 1 January 2000 12:00, on the day-number scale; textbook (Meeus, as below)
constexpr long double j2000DayNumber = 36526.5L;
// days; the Julian century the solar theory counts in; textbook (Meeus, as below)
constexpr long double daysPerJulianCentury = 36525;

// year; the first row of the program's own yearly table, kept for identical output
constexpr int firstTableYear = 1987;
constexpr std::array<YearConstants, 14> tableRows = {{
    {279.1282L, 356.41766L, 0.0167146L, 23.4435L, 99.12766L},
    {278.8911L, 356.16176L, 0.0167142L, 23.44333L, 98.89041L},
    {279.63952L, 356.89147L, 0.0167137L, 23.44288L, 99.6387L},
    {279.40202L, 356.63557L, 0.0167133L, 23.44218L, 99.40109L},
    {279.16409L, 356.37968L, 0.0167129L, 23.4413L, 99.16309L},
    {278.92566L, 356.12378L, 0.0167125L, 23.44033L, 98.92463L},
    {279.67233L, 356.85349L, 0.0167121L, 23.43935L, 99.67131L},
    {279.43286L, 356.59759L, 0.0167116L, 23.43847L, 99.43189L},
    {279.19296L, 356.3417L, 0.0167112L, 23.43777L, 99.19208L},
    {278.95277L, 356.0858L, 0.0167108L, 23.43732L, 98.95201L},
    {279.69811L, 356.81551L, 0.0167104L, 23.43714L, 99.69747L},
    {279.45787L, 356.55962L, 0.01671L, 23.43725L, 99.45734L},
    {279.21786L, 356.30372L, 0.0167095L, 23.43762L, 99.21743L},
    {278.97823L, 356.04783L, 0.0167091L, 23.43819L, 98.97787L},
}};

// The table was kept in 6-byte reals: 40 significant bits.
long double toSixByteReal(long double x) {
    int exponent = 0;
    long double mantissa = std::frexp(x, &exponent);
    return std::ldexp(astro::roundHalfEven(std::ldexp(mantissa, 40)), exponent - 40);
}

const std::array<YearConstants, 14>& storedRows() {
    static const std::array<YearConstants, 14> rows = [] {
        std::array<YearConstants, 14> r = tableRows;
        for (YearConstants& row : r) {
            row.sunMeanLongitudeDeg = toSixByteReal(row.sunMeanLongitudeDeg);
            row.sunMeanAnomalyDeg = toSixByteReal(row.sunMeanAnomalyDeg);
            row.earthOrbitEccentricity = toSixByteReal(row.earthOrbitEccentricity);
            row.obliquityDeg = toSixByteReal(row.obliquityDeg);
            row.siderealAngleDeg = toSixByteReal(row.siderealAngleDeg);
        }
        return r;
    }();
    return rows;
}

}  // namespace

YearConstants computedYearConstants(int year) {
    YearConstants c;
    // Low-precision solar theory referred to J2000.0, taken at day 0.0 of the
    // year; the coefficients are
    // textbook (Meeus, Astronomical Algorithms, 2nd ed.: the sun's mean longitude,
    // mean anomaly and the eccentricity of the Earth's orbit from chapter 25, the
    // obliquity from chapter 22, the sidereal angle at 0:00 UT from chapter 12).
    long double days = static_cast<long double>(wholeDaysBeforeYear(year)) - j2000DayNumber;
    long double centuries = days / daysPerJulianCentury;
    long double t2 = centuries * centuries;
    long double t3 = t2 * centuries;
    c.sunMeanLongitudeDeg =
        astro::reduce360(280.46646L + 36000.76983L * centuries + 0.0003032L * t2);
    c.sunMeanAnomalyDeg = astro::reduce360(357.52911L + 35999.05029L * centuries - 0.0001537L * t2);
    c.earthOrbitEccentricity = 0.016708634L - 0.000042037L * centuries - 0.0000001267L * t2;
    c.obliquityDeg = 23.0L + 26.0L / 60 +
                     (21.448L - 46.8150L * centuries - 0.00059L * t2 + 0.001813L * t3) /
                         astro::arcsecondsPerDegree;
    c.siderealAngleDeg = astro::reduce360(100.46061837L + 36000.770053608L * centuries +
                                          0.000387933L * t2 - t3 / 38710000);
    return c;
}

YearConstants yearConstants(int year) {
    if (year < firstTableYear || year >= firstTableYear + static_cast<int>(tableRows.size())) {
        return computedYearConstants(year);
    }
    return storedRows()[static_cast<std::size_t>(year - firstTableYear)];
}

SunPosition computeSun(long double dayOfYearUtc, int year) {
    const YearConstants row = yearConstants(year);
    const long double t = dayOfYearUtc;
    const long double e = row.earthOrbitEccentricity;
    const long double obliquity = row.obliquityDeg * degToRad;

    long double ms = row.sunMeanAnomalyDeg + meanAnomalyRate * t;
    if (ms > 360)
        ms -= 360;
    long double ls = row.sunMeanLongitudeDeg + meanLongitudeRate * t;
    long double lambda = ls + (2 * e * astro::fsincos(ms * degToRad).sine +
                               centreSecondOrder * e * e * astro::fsincos(2 * ms * degToRad).sine) /
                                  degToRad;
    if (lambda > 360)
        lambda -= 360;

    const astro::SineCosine lambdaSc = astro::fsincos(lambda * degToRad);
    const astro::SineCosine obliquitySc = astro::fsincos(obliquity);
    long double ra = lambda;
    if (lambda != 90 && lambda != 270) {
        long double cosLambda = lambdaSc.cosine;
        ra = std::atan(lambdaSc.sine * obliquitySc.cosine / cosLambda) / degToRad;
        if (cosLambda < 0) {
            ra += 180;
        } else if (ra < 0) {
            ra += 360;
        }
    }
    long double dec = astro::arcSin(astro::clampUnit(lambdaSc.sine * obliquitySc.sine)) / degToRad;

    long double sidereal = row.siderealAngleDeg + meanLongitudeRate * astro::wholePartOf(t) +
                           earthRotationPerHour * 24 * astro::fractionOf(t);
    if (sidereal > 360)
        sidereal -= 360;
    if (sidereal > 360)
        sidereal -= 360;

    SunPosition sun;
    sun.raDeg = astro::finiteOr(ra, 0);
    sun.decDeg = astro::finiteOr(dec, 0);
    sun.siderealDeg = astro::finiteOr(sidereal, 0);
    return sun;
}

bool isEclipsed(const Observation& obs, const SunPosition& sun) {
    long double hourAngle = sun.siderealDeg + 360 - sun.raDeg;
    const astro::SineCosine dec = astro::fsincos(sun.decDeg * degToRad);
    const astro::SineCosine lat = astro::fsincos(obs.subLatitudeDeg * degToRad);
    long double w = dec.sine * lat.sine +
                    dec.cosine * lat.cosine *
                        astro::fsincos((hourAngle + obs.subLongitudeDeg) * degToRad).cosine;
    long double psi = astro::arcCos(astro::clampUnit(w)) / degToRad;
    long double limit = 90 + astro::arcCos(astro::clampUnit(1 / obs.radiusEr)) / degToRad;
    return psi > limit;
}

long double computeIllumination(const SunPosition& sun, const SpinAxis& axis) {
    const astro::SineCosine sunDec = astro::fsincos(sun.decDeg * degToRad);
    const astro::SineCosine axisDec = astro::fsincos(axis.declinationDeg * degToRad);
    long double w = sunDec.sine * axisDec.sine +
                    sunDec.cosine * axisDec.cosine *
                        astro::fsincos((sun.raDeg - axis.rightAscensionDeg) * degToRad).cosine;
    long double illumination = astro::fsincos(astro::arcSin(astro::clampUnit(w))).cosine;
    return astro::finiteOr(illumination, 0);
}

}  // namespace tracker
