// The tracker's records: the station, the satellite table, the clock reading
// and the satellite's position at one moment. The sun, the illumination and the
// squint are records of their own steps (tracker/model/sun.hpp, tracker/model/attitude.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sgp4/sgp4.hpp"

namespace tracker {

// Which orbit model computes the positions (the station file's BAHNMODELL).
enum class OrbitModel {
    Zelkora,  // the kit's own model, as it always computed
    Sgp4,     // SGP4 and SDP4, the model two-line element sets are fitted for
};

struct Station {
    long double longitudeDeg = 10.0L;  // east positive
    long double latitudeDeg = 53.5L;   // north positive
    // Whole hours added to the local clock to get UTC (-1 for a clock on UTC+1).
    // Wider than the 16 bits the station file's values need, so that no value
    // read from the file ever wraps around.
    int timeZoneHours = -1;
    // The model every position is computed with, and for SGP4 the station's
    // height above the WGS-84 ellipsoid (the kit's own model puts the station
    // on its sphere, at height 0).
    OrbitModel orbitModel = OrbitModel::Zelkora;
    long double heightM = 0;
};

// The spin axis's direction in the equatorial frame, degrees: the right
// ascension (AA; loading and derivation leave it in -180..630, not in 0..360)
// and the declination (DA).
struct SpinAxis {
    long double rightAscensionDeg = 0;
    long double declinationDeg = 0;
};

struct ElementSet {
    std::string name;       // at most 30 characters, CP437
    long double epoch = 0;  // YYDDD.dddddddd
    long double inclinationDeg = 0;
    long double raanDeg = 0;
    long double eccentricity = 0;
    long double argPerigeeDeg = 0;
    long double meanAnomalyDeg = 0;
    long double meanMotion = 0;  // revolutions per day
    long double decayRate = 0;   // revolutions per day per day
    std::int32_t epochRev = 0;
    std::optional<SpinAxis> attitude;  // none when the set gives no spin axis
    // The drag term B* of the BSTAR line, 1/earth radii; none when the file has none.
    std::optional<long double> bstarPerEarthRadius;
    // The name of the data set file the set was loaded from, as the directory
    // holds it; empty for the built-in set.
    std::string fileName;
};

// Given a set; true when it gives a spin axis.
inline bool hasAttitude(const ElementSet& set) {
    return set.attitude.has_value();
}

struct SatelliteTable {
    static constexpr int maxSlots = 9;
    int slotCount = 0;
    std::array<ElementSet, maxSlots + 1> slots{};  // slots[1] .. slots[9]; slots[0] unused
};

// The local clock time of one moment; build it with clockReadingFrom
// (tracker/model/calendar.hpp), which derives the day fraction.
struct ClockReading {
    int year = 0;
    int month = 0;
    int day = 0;
    int dayOfWeek = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredths = 0;
    long double dayFraction = 0;  // hour/24 + minute/1440 + second/86400 + hundredths/8640000
};

// The look angles as propagated, before rounding: what the squint is measured
// against. Degrees; azimuth 0..360 from north through east, elevation -90..90.
// Not finite only for a set that cannot be propagated at all.
struct LineOfSight {
    long double azimuthDeg = 0;
    long double elevationDeg = 0;
};

// A whole second of UTC on the tracker's day scale: second s is day number
// s / 86400 (tracker/model/calendar.hpp), so second 0 is 31 December 1899 0:00 UTC.
using UtcSecond = std::int64_t;

// Where the satellite is seen at one whole second, unrounded: the sample of
// the pass search and of the rotor's pass plan. Degrees, as LineOfSight.
struct TrackPoint {
    UtcSecond second = 0;
    long double azimuthDeg = 0;
    long double elevationDeg = 0;
};

// Where the satellite is at one moment, seen from the station
// (computePosition, tracker/model/orbit.hpp). Every field but lineOfSight is finite.
struct Observation {
    std::int32_t velkaDay = 0;        // whole days of the Velka day count
    long double azimuthDeg = 0;       // rounded to 0.1
    long double elevationDeg = 0;     // rounded to 0.1
    long double phaseMa = 0;          // rounded to 0.1, 256 MA per orbit
    std::int32_t orbitNumber = 0;     // epoch revolution plus whole orbits since its perigee
    long double subLongitudeDeg = 0;  // rounded to 0.01, east positive
    long double subLatitudeDeg = 0;   // rounded to 0.01, north positive
    long double radiusEr = 0;         // Earth radii, not rounded
    std::int32_t heightKm = 0;        // above the equatorial radius, rounded
    std::int32_t rangeKm = 0;         // from the station, rounded
    LineOfSight lineOfSight;          // unrounded, for the squint
    // Why the station's model gives no position at this moment (SGP4 only: a
    // decayed set, say). When set, every field above but velkaDay, phaseMa,
    // orbitNumber and lineOfSight is 0 and means nothing; lineOfSight points
    // straight down (elevation -90), so that the satellite is never up.
    std::optional<sgp4::Sgp4Error> modelError;
};

}  // namespace tracker
