/*
 * Supplies the angle, rounding, calendar and Kepler arithmetic as free functions that keep no
 * state, so they can be called in any order. Sine and cosine come by two routes, one taking both
 * in one step and one from the C library, and swapping them can change the last bits of a result.
 * Kepler's equation gets plain Newton steps first and goes to a bracketed solver when these do not
 * settle.
 */
#include "astro/astro.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace astro {

namespace {

// rad; a Newton correction of Kepler's equation below this ends it; the program's own value
constexpr long double keplerTolerance = 1e-10L;

// Newton's method is left alone for this many steps before the bracketing
// solver takes over; where it converges it needs far fewer.
constexpr int newtonStepLimit = 200;

// Bisection guarded Newton steps on one orbit: f(E) = E - e sin E - M rises
// monotonically on [0, 2 pi], so the bracket always holds the root.
long double solveKeplerBracketed(long double meanAnomalyRad, long double e) {
    const long double twoPi = 2 * pi;
    // fmod of an infinity is nan, which no bracket can hold, so such input goes straight back.
    if (!std::isfinite(meanAnomalyRad))
        return meanAnomalyRad;
    long double m = std::fmod(meanAnomalyRad, twoPi);
    if (m < 0)
        m += twoPi;
    // The whole turns taken off, added back at the end: M = 7 leaves m near 0.717 and a shift of 2
    // pi.
    long double shift = meanAnomalyRad - m;
    long double lo = 0;
    long double hi = twoPi;
    long double ecc = e;
    long double ev = m;
    for (int i = 0; i < 400; ++i) {
        SineCosine sc = fsincos(ev);
        long double f = ev - ecc * sc.sine - m;
        if (f == 0)
            break;
        if (f < 0) {
            lo = ev;
        } else {
            hi = ev;
        }
        long double slope = 1 - ecc * sc.cosine;
        // A slope that is not positive yields lo - 1, outside the bracket on purpose, so that the
        // next test replaces it by the midpoint.
        long double next = slope > 0 ? ev - f / slope : lo - 1;
        if (!(next > lo && next < hi))
            next = (lo + hi) / 2;
        long double step = next - ev;
        ev = next;
        if (std::fabs(step) < keplerTolerance || hi - lo < keplerTolerance)
            break;
    }
    return ev + shift;
}

}  // namespace

bool isLeapYear(int year) {
    if (year % 4 != 0)
        return false;
    if (year > 2000 && year % 100 == 0 && year % 400 != 0)
        return false;
    return true;
}

int daysInYear(int year) {
    return isLeapYear(year) ? 366 : 365;
}

int daysInMonth(int year, int month) {
    const auto m = static_cast<std::size_t>(month);
    // The table ends at December, so the year's end is given here. February 2024 gives 59 - 31 + 1
    // = 29.
    int next = month == 12 ? 365 : cumulativeDays[m + 1];
    return next - cumulativeDays[m] + (month == 2 && isLeapYear(year) ? 1 : 0);
}

int dayOfYear(int year, int month, int day) {
    return cumulativeDays[static_cast<std::size_t>(month)] + day +
           (month > 2 && isLeapYear(year) ? 1 : 0);
}

long double power(long double a, long double b) {
    return std::exp(b * std::log(a));
}

Polar rectToPolar(long double x, long double y) {
    Polar p;
    p.radius = std::sqrt(x * x + y * y);
    if (x == 0) {
        p.angleDeg = y >= 0 ? 90.0L : -90.0L;
        return p;
    }
    // The arctangent covers only the right half-plane, so x < 0 needs half a turn more or less:
    // (-1, 1) gives -45 + 180 = 135, (-1, -1) gives 45 - 180 = -135.
    p.angleDeg = std::atan(y / x) / degToRad;
    if (x < 0)
        p.angleDeg += y > 0 ? 180.0L : -180.0L;
    return p;
}

long double clampUnit(long double x) {
    if (x > 1)
        return 1;
    if (x < -1)
        return -1;
    return x;
}

long double arcSin(long double x) {
    return std::atan(x / (std::sqrt(1 - x * x) + 1e-18L));
}

long double arcCos(long double x) {
    return halfPi - arcSin(x);
}

SineCosine fsincos(long double x) {
    SineCosine r;
#if defined(__x86_64__) || defined(__i386__)
    if (std::fabs(x) < 4e18L) {
        long double s;
        long double c;
        // The instruction leaves the cosine on top of the register stack and the sine below it.
        asm("fsincos" : "=t"(c), "=u"(s) : "0"(x));
        r.sine = s;
        r.cosine = c;
        return r;
    }
#endif
    r.sine = std::sin(x);
    r.cosine = std::cos(x);
    return r;
}

long double libSinDeg(long double deg) {
    return std::sin(deg * degToRad);
}

long double libCosDeg(long double deg) {
    return std::cos(deg * degToRad);
}

long double reduce360(long double x) {
    long double r = std::fmod(x, 360.0L);
    return r < 0 ? r + 360 : r;
}

long double roundHalfEven(long double x) {
    return std::rint(x);
}

long double powerOfTen(int decimals) {
    long double scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    return scale;
}

long double roundHalfEvenTo(long double x, int decimals) {
    long double scale = powerOfTen(decimals);
    return std::rint(x * scale) / scale;
}

long double wholePartOf(long double x) {
    long double r = std::rint(x);
    // rint may have moved away from zero; one step back truncates, so 2.7 goes to 3 and then to 2.
    if (x > 0 && r > x)
        r -= 1;
    if (x < 0 && r < x)
        r += 1;
    // Truncation keeps the sign of a zero result (-0.7 gives -0).
    return r == 0 ? std::copysign(0.0L, x) : r;
}

long double solveKepler(long double meanAnomalyRad, long double e) {
    long double ev = meanAnomalyRad;
    for (int i = 0; i < newtonStepLimit; ++i) {
        SineCosine sc = fsincos(ev);
        // For 0 <= e < 1 the divisor is at least 1 - e, so it stays above zero.
        long double delta = (meanAnomalyRad - ev + e * sc.sine) / (1 - e * sc.cosine);
        ev = ev + delta;
        if (std::fabs(delta) < keplerTolerance)
            return ev;
    }
    return solveKeplerBracketed(meanAnomalyRad, e);
}

}  // namespace astro
