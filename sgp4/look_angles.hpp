// From the model's TEME state to what a station sees, the way trackers of the
// field take it: the TEME frame turned to Earth-fixed axes by the Greenwich
// mean sidereal time of the IAU 1982 model alone (no polar motion, UTC in
// place of UT1, no nutation of the equinox); the station on the WGS-84
// ellipsoid; azimuth and elevation in the station's horizon (geodetic
// normal); the range rate from the velocity relative to the rotating Earth;
// the sub-satellite point geodetic on WGS-84.
//
// Conventions: double precision, as the model's state; lengths in km (the
// station's height in metres, as the station file gives it), speeds in km/s,
// angles in degrees in and out (radians only for the sidereal angle, as
// greenwichMeanSiderealRad gives it). Longitudes count east positive.
#pragma once

#include <array>

#include "sgp4/sgp4.hpp"

namespace sgp4 {

// The station's ellipsoid: WGS-84 (NIMA TR8350.2, 2000).
// km; equatorial radius
inline constexpr double wgs84RadiusKm = 6378.137;
// flattening, dimensionless
inline constexpr double wgs84Flattening = 1.0 / 298.257223563;
// rad/s; the Earth's rotation rate, the conventional value of WGS-84 and the IERS
inline constexpr double earthRotationRadPerS = 7.292115146706979e-5;

using Vector3 = std::array<double, 3>;

// A place on or above the ellipsoid.
struct GeodeticPlace {
    double longitudeEastDeg = 0;  // -180..180 (any value is taken modulo 360)
    double latitudeDeg = 0;       // geodetic, -90..90
    double heightM = 0;           // above the ellipsoid
};

// Position (km) and velocity (km/s) in Earth-fixed axes; the velocity is
// relative to the rotating Earth.
struct EarthFixedState {
    Vector3 positionKm{};
    Vector3 velocityKmPerS{};
};

// What the station sees.
struct LookAngles {
    double azimuthDeg = 0;    // 0..360, from north through east
    double elevationDeg = 0;  // -90..90, above the horizon plane
    double rangeKm = 0;       // station to satellite
    // km/s; the rate of change of the range, positive when receding
    double rangeRateKmPerS = 0;
};

// The point below the satellite and its height.
struct SubPoint {
    double latitudeDeg = 0;       // geodetic, -90..90
    double longitudeEastDeg = 0;  // -180..180
    double heightKm = 0;          // above the ellipsoid
};

// The turn from TEME to Earth-fixed axes at one moment: the Greenwich mean
// sidereal time (rad) and its cosine and sine, taken once for every vector
// turned by it.
struct SiderealTurn {
    double gmstRad = 0;
    double cosGmst = 1;
    double sinGmst = 0;
};

// Given the Greenwich mean sidereal time (rad); returns the turn by it.
SiderealTurn siderealTurnOf(double gmstRad);

// Given a TEME position (km) and velocity (km/s) and the Greenwich mean
// sidereal time (rad) of that moment; returns them in Earth-fixed axes,
// turned about the pole by the sidereal angle, the velocity less the
// rotation: v = R v_teme - omega x r.
EarthFixedState temeToEarthFixed(const Vector3& positionKm, const Vector3& velocityKmPerS,
                                 double gmstRad);

// The same with the turn already made (siderealTurnOf): the same bits.
EarthFixedState temeToEarthFixed(const Vector3& positionKm, const Vector3& velocityKmPerS,
                                 const SiderealTurn& turn);

// Given a place; returns its Earth-fixed position in km.
Vector3 earthFixedPositionKm(const GeodeticPlace& place);

// What every look from one station takes of it: the place, its Earth-fixed
// position (km) and the sines and cosines of its geodetic latitude and of its
// longitude.
struct StationFrame {
    GeodeticPlace place;
    Vector3 siteKm{};
    double sinLat = 0, cosLat = 1, sinLon = 0, cosLon = 1;
};

// Given a place; returns its frame, for a caller that looks from it many times.
StationFrame stationFrameOf(const GeodeticPlace& place);

// Given the satellite's Earth-fixed state and the station; returns azimuth,
// elevation, range and range rate. A satellite at the station itself gives
// azimuth, elevation, range and range rate 0.
LookAngles lookAngles(const EarthFixedState& satellite, const GeodeticPlace& station);

// The same from the station's frame made once (stationFrameOf): the same bits.
LookAngles lookAngles(const EarthFixedState& satellite, const StationFrame& station);

// Given an Earth-fixed position in km; returns the geodetic latitude,
// longitude and height above the ellipsoid (iterated to below 1e-12 rad).
// The centre of the Earth gives latitude 0, longitude 0, height -6378.137 km.
SubPoint geodeticSubPoint(const Vector3& positionKm);

// Everything the station sees of one model state at one moment.
struct Sighting {
    LookAngles look;
    SubPoint subPoint;
};

// Given a position (km) and velocity (km/s) in TEME, the moment as a Julian
// date (UTC, taken for UT1) and the station; returns look angles and sub-point.
Sighting sightFromTeme(const Vector3& positionKm, const Vector3& velocityKmPerS,
                       double julianDateUtc, const GeodeticPlace& station);

}  // namespace sgp4
