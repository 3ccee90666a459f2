#include "sgp4/look_angles.hpp"

#include <cmath>
#include <numbers>

namespace sgp4 {

namespace {

constexpr double radPerDeg = std::numbers::pi / 180;
constexpr double degPerRad = 180 / std::numbers::pi;
// first eccentricity squared of WGS-84
constexpr double wgs84E2 = wgs84Flattening * (2.0 - wgs84Flattening);

double dot(const Vector3& a, const Vector3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

}  // namespace

SiderealTurn siderealTurnOf(double gmstRad) {
    return {gmstRad, std::cos(gmstRad), std::sin(gmstRad)};
}

EarthFixedState temeToEarthFixed(const Vector3& positionKm, const Vector3& velocityKmPerS,
                                 double gmstRad) {
    return temeToEarthFixed(positionKm, velocityKmPerS, siderealTurnOf(gmstRad));
}

EarthFixedState temeToEarthFixed(const Vector3& positionKm, const Vector3& velocityKmPerS,
                                 const SiderealTurn& turn) {
    const double c = turn.cosGmst;
    const double s = turn.sinGmst;
    EarthFixedState out;
    out.positionKm = {c * positionKm[0] + s * positionKm[1], -s * positionKm[0] + c * positionKm[1],
                      positionKm[2]};
    // omega x r with omega along the pole: (-omega y, omega x, 0)
    const Vector3 turned = {c * velocityKmPerS[0] + s * velocityKmPerS[1],
                            -s * velocityKmPerS[0] + c * velocityKmPerS[1], velocityKmPerS[2]};
    out.velocityKmPerS = {turned[0] + earthRotationRadPerS * out.positionKm[1],
                          turned[1] - earthRotationRadPerS * out.positionKm[0], turned[2]};
    return out;
}

StationFrame stationFrameOf(const GeodeticPlace& place) {
    StationFrame frame;
    frame.place = place;
    const double lat = place.latitudeDeg * radPerDeg;
    const double lon = place.longitudeEastDeg * radPerDeg;
    frame.sinLat = std::sin(lat);
    frame.cosLat = std::cos(lat);
    frame.sinLon = std::sin(lon);
    frame.cosLon = std::cos(lon);
    // km; radius of curvature in the prime vertical
    const double n = wgs84RadiusKm / std::sqrt(1.0 - wgs84E2 * frame.sinLat * frame.sinLat);
    const double h = place.heightM / 1000.0;
    frame.siteKm = {(n + h) * frame.cosLat * frame.cosLon, (n + h) * frame.cosLat * frame.sinLon,
                    (n * (1.0 - wgs84E2) + h) * frame.sinLat};
    return frame;
}

Vector3 earthFixedPositionKm(const GeodeticPlace& place) {
    return stationFrameOf(place).siteKm;
}

LookAngles lookAngles(const EarthFixedState& satellite, const GeodeticPlace& station) {
    return lookAngles(satellite, stationFrameOf(station));
}

LookAngles lookAngles(const EarthFixedState& satellite, const StationFrame& station) {
    const Vector3& site = station.siteKm;
    const Vector3 rho = {satellite.positionKm[0] - site[0], satellite.positionKm[1] - site[1],
                         satellite.positionKm[2] - site[2]};
    const double sinLat = station.sinLat, cosLat = station.cosLat;
    const double sinLon = station.sinLon, cosLon = station.cosLon;
    // The horizon's axes: east, north and up along the geodetic normal.
    const double east = -sinLon * rho[0] + cosLon * rho[1];
    const double north = -sinLat * cosLon * rho[0] - sinLat * sinLon * rho[1] + cosLat * rho[2];
    const double up = cosLat * cosLon * rho[0] + cosLat * sinLon * rho[1] + sinLat * rho[2];

    LookAngles look;
    // hypot rather than the sum of squares: no overflow for the far-out
    // states that elements far from any real set can give
    look.rangeKm = std::hypot(std::hypot(rho[0], rho[1]), rho[2]);
    double az = std::atan2(east, north) * degPerRad;
    if (az < 0.0)
        az += 360.0;
    // atan2 of a tiny negative east gives -0 + 360 = 360: keep to 0..360
    look.azimuthDeg = az >= 360.0 ? 0.0 : az;
    look.elevationDeg = std::atan2(up, std::hypot(east, north)) * degPerRad;
    // The station turns with the Earth: in these axes it stands still.
    if (look.rangeKm > 0.0) {
        const Vector3 lineOfSight = {rho[0] / look.rangeKm, rho[1] / look.rangeKm,
                                     rho[2] / look.rangeKm};
        look.rangeRateKmPerS = dot(lineOfSight, satellite.velocityKmPerS);
    }
    return look;
}

SubPoint geodeticSubPoint(const Vector3& positionKm) {
    const double x = positionKm[0], y = positionKm[1], z = positionKm[2];
    const double p = std::hypot(x, y);
    SubPoint sp;
    sp.longitudeEastDeg = std::atan2(y, x) * degPerRad;
    // Fixed-point iteration on the latitude; converges for any point outside
    // a few km around the centre, and stays finite there.
    double lat = std::atan2(z, p * (1.0 - wgs84E2));
    double n = wgs84RadiusKm;
    for (int i = 0; i < 20; ++i) {
        const double sinLat = std::sin(lat);
        n = wgs84RadiusKm / std::sqrt(1.0 - wgs84E2 * sinLat * sinLat);
        const double next = std::atan2(z + wgs84E2 * n * sinLat, p);
        const double change = std::fabs(next - lat);
        lat = next;
        if (change < 1e-12)
            break;
    }
    const double sinLat = std::sin(lat);
    const double cosLat = std::cos(lat);
    n = wgs84RadiusKm / std::sqrt(1.0 - wgs84E2 * sinLat * sinLat);
    // Along the normal; well conditioned at the poles as at the equator.
    sp.heightKm = p * cosLat + z * sinLat - n * (1.0 - wgs84E2 * sinLat * sinLat);
    sp.latitudeDeg = lat * degPerRad;
    return sp;
}

Sighting sightFromTeme(const Vector3& positionKm, const Vector3& velocityKmPerS,
                       double julianDateUtc, const GeodeticPlace& station) {
    const EarthFixedState fixed =
        temeToEarthFixed(positionKm, velocityKmPerS, greenwichMeanSiderealRad(julianDateUtc));
    return {lookAngles(fixed, station), geodeticSubPoint(fixed.positionKm)};
}

}  // namespace sgp4
