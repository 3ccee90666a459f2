#include "astro/astro.hpp"

#include <cmath>

namespace astro {

long double power(long double a, long double b) { return std::exp(b * std::log(a)); }

Polar rectToPolar(long double x, long double y) {
    Polar p;
    p.radius = std::sqrt(x * x + y * y);
    if (x == 0) {
        p.angleDeg = y >= 0 ? 90.0L : -90.0L;
        return p;
    }
    p.angleDeg = std::atan(y / x) / degToRad;
    if (x < 0) p.angleDeg += y > 0 ? 180.0L : -180.0L;
    return p;
}

long double clampUnit(long double x) {
    if (x > 1) return 1;
    if (x < -1) return -1;
    return x;
}

long double arcSin(long double x) { return std::atan(x / (std::sqrt(1 - x * x) + 1e-18L)); }

long double arcCos(long double x) { return halfPi - arcSin(x); }

}  // namespace astro
