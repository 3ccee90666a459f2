// SGP4 and SDP4 on elements made from bytes: initialise and propagate never
// crash or hang, and a result is either an error or a finite state (a state
// that is not finite is reported as an error, never handed on). The look
// angles of a finite state are finite.
//
// Byte 0 chooses how the rest becomes elements: odd, as raw doubles (any bit
// pattern: nan, infinities, huge and tiny values); even, as fractions mapped
// into ranges around real sets (eccentricity up to 1.2, mean motion from
// slightly negative to beyond the surface, drag of either sign), which reaches
// the deep-space and resonance paths. The moments follow the elements.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <variant>

#include "sgp4/look_angles.hpp"
#include "sgp4/sgp4.hpp"

namespace {

class Bytes {
  public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // The next eight bytes as a double (zeros past the end).
    double rawDouble() {
        std::uint8_t b[8] = {};
        for (std::uint8_t& x : b) x = next();
        double d;
        std::memcpy(&d, b, sizeof d);
        return d;
    }
    // The next two bytes as a fraction 0..1 mapped to lo..hi.
    double inRange(double lo, double hi) {
        const unsigned v = next() | static_cast<unsigned>(next()) << 8;
        return lo + (hi - lo) * (v / 65535.0);
    }
    std::uint8_t next() { return pos_ < size_ ? data_[pos_++] : 0; }
    bool more() const { return pos_ < size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

bool finite(const sgp4::Vector3& v) {
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

bool zero(const sgp4::Vector3& v) {
    return v[0] == 0 && v[1] == 0 && v[2] == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const bool raw = in.next() & 1;
    constexpr double twoPi = 2 * std::numbers::pi;
    sgp4::Sgp4Elements e;
    if (raw) {
        e.epochJd = in.rawDouble();
        e.epochJdFraction = in.rawDouble();
        e.bstarPerEarthRadius = in.rawDouble();
        e.inclinationRad = in.rawDouble();
        e.raanRad = in.rawDouble();
        e.eccentricity = in.rawDouble();
        e.argPerigeeRad = in.rawDouble();
        e.meanAnomalyRad = in.rawDouble();
        e.meanMotionRadPerMin = in.rawDouble();
    } else {
        e.epochJd = 2433282.5 + in.inRange(0, 60000);
        e.epochJdFraction = in.inRange(0, 1);
        e.bstarPerEarthRadius = in.inRange(-0.01, 0.01) * in.inRange(0, 1);
        e.inclinationRad = in.inRange(-0.1, std::numbers::pi + 0.1);
        e.raanRad = in.inRange(-twoPi, 2 * twoPi);
        e.eccentricity = in.inRange(-0.01, 1.2) * in.inRange(0, 1.01);
        e.argPerigeeRad = in.inRange(-twoPi, 2 * twoPi);
        e.meanAnomalyRad = in.inRange(-twoPi, 2 * twoPi);
        // rad/min; up to 20 rev/day, weighted towards the slow deep-space orbits
        const double n = in.inRange(-0.001, 0.0873);
        e.meanMotionRadPerMin = n * in.inRange(0, 1);
    }

    const auto init = sgp4::initialise(e);
    if (std::holds_alternative<sgp4::Sgp4Error>(init)) {
        if (std::get<sgp4::Sgp4Error>(init) == sgp4::Sgp4Error::none)
            std::abort();  // a failure must say why
        return 0;
    }
    const sgp4::Sgp4State& state = std::get<sgp4::Sgp4State>(init);
    // The epoch itself is known to give a state.
    if (sgp4::propagate(state, 0.0).error != sgp4::Sgp4Error::none)
        std::abort();

    for (int k = 0; k < 4 && (k == 0 || in.more()); ++k) {
        const double t = raw ? in.rawDouble() : in.inRange(-1.0e5, 1.0e5);
        const sgp4::Sgp4Result r = sgp4::propagate(state, t);
        const bool hasState =
            r.error == sgp4::Sgp4Error::none || r.error == sgp4::Sgp4Error::decayed;
        if (hasState) {
            if (!finite(r.positionKm) || !finite(r.velocityKmPerS))
                std::abort();
            const sgp4::Sighting seen = sgp4::sightFromTeme(
                r.positionKm, r.velocityKmPerS, 2458139.5 + t / 1440.0, {11.5, 48.15, 520});
            if (!std::isfinite(seen.look.azimuthDeg) || !std::isfinite(seen.look.elevationDeg) ||
                !std::isfinite(seen.look.rangeKm) || !std::isfinite(seen.look.rangeRateKmPerS) ||
                !std::isfinite(seen.subPoint.latitudeDeg) ||
                !std::isfinite(seen.subPoint.longitudeEastDeg) ||
                !std::isfinite(seen.subPoint.heightKm))
                std::abort();
            if (seen.look.azimuthDeg < 0 || seen.look.azimuthDeg >= 360 ||
                std::fabs(seen.look.elevationDeg) > 90)
                std::abort();
        } else if (!zero(r.positionKm) || !zero(r.velocityKmPerS)) {
            std::abort();
        }
    }
    return 0;
}
