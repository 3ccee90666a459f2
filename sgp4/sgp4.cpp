#include "sgp4/sgp4.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sgp4 {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double twoPi = 2 * std::numbers::pi;
constexpr double twoThirds = 2.0 / 3.0;
// rad per degree
constexpr double radPerDeg = std::numbers::pi / 180;

// Derived from WGS-72 as the revision derives them.
// (Earth radii)^1.5 per minute; sqrt(mu) in the model's units
const double xke =
    60.0 / std::sqrt(earthRadiusKm * earthRadiusKm * earthRadiusKm / earthMuKm3PerS2);
// km/s per (Earth radius per minute / xke)
const double velocityKmPerS = earthRadiusKm * xke / 60.0;
constexpr double j3oj2 = j3 / j2;

// days; Julian date of 1949 December 31 0h, the model's day 0
constexpr double jd1950 = 2433281.5;
// Earth radii; the density function's reference heights 78 and 120 km above the surface
constexpr double s0 = 78.0 / earthRadiusKm + 1.0;
const double qoms2t = std::pow((120.0 - 78.0) / earthRadiusKm, 4);
// Earth radii; below a perigee of 220 km drag is taken to second order only
constexpr double simpleDragPerigee = 220.0 / earthRadiusKm + 1.0;
// min; from this period on the deep-space part applies
constexpr double deepSpacePeriodMin = 225.0;
// guard against dividing by 1 + cos i for retrograde equatorial orbits
constexpr double nearlyMinusOne = 1.5e-12;

// The lunar and solar constants of the deep-space part (Hujsak, 1979, as
// Spacetrack Report No. 3 gives them).
constexpr double zes = 0.01675;        // eccentricity of the solar orbit
constexpr double zel = 0.05490;        // eccentricity of the lunar orbit
constexpr double zns = 1.19459e-5;     // rad/min; solar mean motion
constexpr double znl = 1.5835218e-4;   // rad/min; lunar mean motion
constexpr double c1ss = 2.9864797e-6;  // solar perturbation coefficient
constexpr double c1l = 4.7968065e-7;   // lunar perturbation coefficient
constexpr double zsinis = 0.39785416;  // sine and cosine of the ecliptic's obliquity
constexpr double zcosis = 0.91744867;
constexpr double zcosgs = 0.1945905;  // cosine and sine of the solar perigee
constexpr double zsings = -0.98088458;
// rad/min; the Earth's rotation rate of the resonance terms
constexpr double rptim = 4.37526908801129966e-3;
// min; the resonance integrator's step, and half its square
constexpr double stepMin = 720.0;
constexpr double halfStepSquared = 259200.0;

// Given an angle (rad); returns std::fmod(x, 2 pi), the remainder with the
// sign of x. An angle already within one turn is that remainder itself,
// exactly, and is returned without the call: most of the angles a moment
// reduces are.
double withinTurn(double x) {
    return std::fabs(x) < twoPi ? x : std::fmod(x, twoPi);
}

// The deep-space quantities that dscom derives at the epoch and dsinit uses.
struct DeepCommon {
    double snodm, cnodm, sinim, cosim, sinomm, cosomm;
    double day, emsq, gam, rtemsq;
    double s1, s2, s3, s4, s5, s6, s7;
    double ss1, ss2, ss3, ss4, ss5, ss6, ss7;
    double sz1, sz2, sz3, sz11, sz12, sz13, sz21, sz22, sz23, sz31, sz32, sz33;
    double z1, z2, z3, z11, z12, z13, z21, z22, z23, z31, z32, z33;
    double nm, em;
};

// The lunar and solar geometry at the epoch and the coefficients of their
// periodic terms (the revision's dscom), stored into the state.
DeepCommon deepCommon(Sgp4State& s, double epoch, double ep, double argpp, double tc, double inclp,
                      double nodep, double np) {
    DeepCommon c{};
    c.nm = np;
    c.em = ep;
    c.snodm = std::sin(nodep);
    c.cnodm = std::cos(nodep);
    c.sinomm = std::sin(argpp);
    c.cosomm = std::cos(argpp);
    c.sinim = std::sin(inclp);
    c.cosim = std::cos(inclp);
    c.emsq = c.em * c.em;
    const double betasq = 1.0 - c.emsq;
    c.rtemsq = std::sqrt(betasq);

    // The Moon's node, inclination and argument at the epoch.
    c.day = epoch + 18261.5 + tc / 1440.0;
    const double xnodce = std::fmod(4.5236020 - 9.2422029e-4 * c.day, twoPi);
    const double stem = std::sin(xnodce);
    const double ctem = std::cos(xnodce);
    const double zcosil = 0.91375164 - 0.03568096 * ctem;
    const double zsinil = std::sqrt(1.0 - zcosil * zcosil);
    const double zsinhl = 0.089683511 * stem / zsinil;
    const double zcoshl = std::sqrt(1.0 - zsinhl * zsinhl);
    c.gam = 5.8351514 + 0.0019443680 * c.day;
    double zx = 0.39785416 * stem / zsinil;
    const double zy = zcoshl * ctem + 0.91744867 * zsinhl * stem;
    zx = std::atan2(zx, zy);
    zx = c.gam + zx - xnodce;
    const double zcosgl = std::cos(zx);
    const double zsingl = std::sin(zx);

    // First the Sun, then the Moon.
    double zcosg = zcosgs, zsing = zsings, zcosi = zcosis, zsini = zsinis;
    double zcosh = c.cnodm, zsinh = c.snodm;
    double cc = c1ss;
    const double xnoi = 1.0 / c.nm;
    for (int body = 0; body < 2; ++body) {
        const double a1 = zcosg * zcosh + zsing * zcosi * zsinh;
        const double a3 = -zsing * zcosh + zcosg * zcosi * zsinh;
        const double a7 = -zcosg * zsinh + zsing * zcosi * zcosh;
        const double a8 = zsing * zsini;
        const double a9 = zsing * zsinh + zcosg * zcosi * zcosh;
        const double a10 = zcosg * zsini;
        const double a2 = c.cosim * a7 + c.sinim * a8;
        const double a4 = c.cosim * a9 + c.sinim * a10;
        const double a5 = -c.sinim * a7 + c.cosim * a8;
        const double a6 = -c.sinim * a9 + c.cosim * a10;

        const double x1 = a1 * c.cosomm + a2 * c.sinomm;
        const double x2 = a3 * c.cosomm + a4 * c.sinomm;
        const double x3 = -a1 * c.sinomm + a2 * c.cosomm;
        const double x4 = -a3 * c.sinomm + a4 * c.cosomm;
        const double x5 = a5 * c.sinomm;
        const double x6 = a6 * c.sinomm;
        const double x7 = a5 * c.cosomm;
        const double x8 = a6 * c.cosomm;

        c.z31 = 12.0 * x1 * x1 - 3.0 * x3 * x3;
        c.z32 = 24.0 * x1 * x2 - 6.0 * x3 * x4;
        c.z33 = 12.0 * x2 * x2 - 3.0 * x4 * x4;
        c.z1 = 3.0 * (a1 * a1 + a2 * a2) + c.z31 * c.emsq;
        c.z2 = 6.0 * (a1 * a3 + a2 * a4) + c.z32 * c.emsq;
        c.z3 = 3.0 * (a3 * a3 + a4 * a4) + c.z33 * c.emsq;
        c.z11 = -6.0 * a1 * a5 + c.emsq * (-24.0 * x1 * x7 - 6.0 * x3 * x5);
        c.z12 = -6.0 * (a1 * a6 + a3 * a5) +
                c.emsq * (-24.0 * (x2 * x7 + x1 * x8) - 6.0 * (x3 * x6 + x4 * x5));
        c.z13 = -6.0 * a3 * a6 + c.emsq * (-24.0 * x2 * x8 - 6.0 * x4 * x6);
        c.z21 = 6.0 * a2 * a5 + c.emsq * (24.0 * x1 * x5 - 6.0 * x3 * x7);
        c.z22 = 6.0 * (a4 * a5 + a2 * a6) +
                c.emsq * (24.0 * (x2 * x5 + x1 * x6) - 6.0 * (x4 * x7 + x3 * x8));
        c.z23 = 6.0 * a4 * a6 + c.emsq * (24.0 * x2 * x6 - 6.0 * x4 * x8);
        c.z1 = c.z1 + c.z1 + betasq * c.z31;
        c.z2 = c.z2 + c.z2 + betasq * c.z32;
        c.z3 = c.z3 + c.z3 + betasq * c.z33;
        c.s3 = cc * xnoi;
        c.s2 = -0.5 * c.s3 / c.rtemsq;
        c.s4 = c.s3 * c.rtemsq;
        c.s1 = -15.0 * c.em * c.s4;
        c.s5 = x1 * x3 + x2 * x4;
        c.s6 = x2 * x3 + x1 * x4;
        c.s7 = x2 * x4 - x1 * x3;

        if (body == 0) {
            c.ss1 = c.s1, c.ss2 = c.s2, c.ss3 = c.s3, c.ss4 = c.s4;
            c.ss5 = c.s5, c.ss6 = c.s6, c.ss7 = c.s7;
            c.sz1 = c.z1, c.sz2 = c.z2, c.sz3 = c.z3;
            c.sz11 = c.z11, c.sz12 = c.z12, c.sz13 = c.z13;
            c.sz21 = c.z21, c.sz22 = c.z22, c.sz23 = c.z23;
            c.sz31 = c.z31, c.sz32 = c.z32, c.sz33 = c.z33;
            zcosg = zcosgl;
            zsing = zsingl;
            zcosi = zcosil;
            zsini = zsinil;
            zcosh = zcoshl * c.cnodm + zsinhl * c.snodm;
            zsinh = c.snodm * zcoshl - c.cnodm * zsinhl;
            cc = c1l;
        }
    }

    s.zmol = std::fmod(4.7199672 + 0.22997150 * c.day - c.gam, twoPi);
    s.zmos = std::fmod(6.2565837 + 0.017201977 * c.day, twoPi);

    // Solar periodic coefficients.
    s.se2 = 2.0 * c.ss1 * c.ss6;
    s.se3 = 2.0 * c.ss1 * c.ss7;
    s.si2 = 2.0 * c.ss2 * c.sz12;
    s.si3 = 2.0 * c.ss2 * (c.sz13 - c.sz11);
    s.sl2 = -2.0 * c.ss3 * c.sz2;
    s.sl3 = -2.0 * c.ss3 * (c.sz3 - c.sz1);
    s.sl4 = -2.0 * c.ss3 * (-21.0 - 9.0 * c.emsq) * zes;
    s.sgh2 = 2.0 * c.ss4 * c.sz32;
    s.sgh3 = 2.0 * c.ss4 * (c.sz33 - c.sz31);
    s.sgh4 = -18.0 * c.ss4 * zes;
    s.sh2 = -2.0 * c.ss2 * c.sz22;
    s.sh3 = -2.0 * c.ss2 * (c.sz23 - c.sz21);
    // Lunar periodic coefficients.
    s.ee2 = 2.0 * c.s1 * c.s6;
    s.e3 = 2.0 * c.s1 * c.s7;
    s.xi2 = 2.0 * c.s2 * c.z12;
    s.xi3 = 2.0 * c.s2 * (c.z13 - c.z11);
    s.xl2 = -2.0 * c.s3 * c.z2;
    s.xl3 = -2.0 * c.s3 * (c.z3 - c.z1);
    s.xl4 = -2.0 * c.s3 * (-21.0 - 9.0 * c.emsq) * zel;
    s.xgh2 = 2.0 * c.s4 * c.z32;
    s.xgh3 = 2.0 * c.s4 * (c.z33 - c.z31);
    s.xgh4 = -18.0 * c.s4 * zel;
    s.xh2 = -2.0 * c.s2 * c.z22;
    s.xh3 = -2.0 * c.s2 * (c.z23 - c.z21);
    // The offsets at the epoch are kept at zero, as the revision keeps them.
    s.peo = s.pinco = s.plo = s.pgho = s.pho = 0.0;
    return c;
}

// The secular lunar and solar rates and the resonance coefficients (the
// revision's dsinit at the epoch, where its own t is zero).
void deepInit(Sgp4State& s, const DeepCommon& c, double eccsq) {
    constexpr double q22 = 1.7891679e-6;
    constexpr double q31 = 2.1460748e-6;
    constexpr double q33 = 2.2123015e-7;
    constexpr double root22 = 1.7891679e-6;
    constexpr double root44 = 7.3636953e-9;
    constexpr double root54 = 2.1765803e-9;
    constexpr double root32 = 3.7393792e-7;
    constexpr double root52 = 1.1428639e-7;
    // rad; 3 degrees, the inclination below which (or above 177 degrees) the
    // node's rate from the Sun and Moon is dropped
    constexpr double lowInclination = 5.2359877e-2;

    const double nm = c.nm;
    double em = c.em;
    double emsq = c.emsq;
    const double inclm = s.inclo;
    const double sinim = c.sinim;
    const double cosim = c.cosim;

    s.irez = 0;
    if (nm < 0.0052359877 && nm > 0.0034906585)
        s.irez = 1;
    if (nm >= 8.26e-3 && nm <= 9.24e-3 && em >= 0.5)
        s.irez = 2;

    // Solar terms.
    const double ses = c.ss1 * zns * c.ss5;
    const double sis = c.ss2 * zns * (c.sz11 + c.sz13);
    const double sls = -zns * c.ss3 * (c.sz1 + c.sz3 - 14.0 - 6.0 * emsq);
    const double sghs = c.ss4 * zns * (c.sz31 + c.sz33 - 6.0);
    double shs = -zns * c.ss2 * (c.sz21 + c.sz23);
    if (inclm < lowInclination || inclm > pi - lowInclination)
        shs = 0.0;
    if (sinim != 0.0)
        shs = shs / sinim;
    const double sgs = sghs - cosim * shs;

    // Lunar terms.
    s.dedt = ses + c.s1 * znl * c.s5;
    s.didt = sis + c.s2 * znl * (c.z11 + c.z13);
    s.dmdt = sls - znl * c.s3 * (c.z1 + c.z3 - 14.0 - 6.0 * emsq);
    const double sghl = c.s4 * znl * (c.z31 + c.z33 - 6.0);
    double shll = -znl * c.s2 * (c.z21 + c.z23);
    if (inclm < lowInclination || inclm > pi - lowInclination)
        shll = 0.0;
    s.domdt = sgs + sghl;
    s.dnodt = shs;
    if (sinim != 0.0) {
        s.domdt = s.domdt - cosim / sinim * shll;
        s.dnodt = s.dnodt + shll / sinim;
    }

    if (s.irez == 0)
        return;
    const double theta = std::fmod(s.gsto, twoPi);
    const double aonv = std::pow(nm / xke, twoThirds);

    if (s.irez == 2) {
        // The 12-hour orbit: the tesseral terms' eccentricity functions are
        // polynomial fits in e over its ranges.
        const double cosisq = cosim * cosim;
        const double emo = em;
        em = s.ecco;
        const double emsqo = emsq;
        emsq = eccsq;
        const double eoc = em * emsq;
        const double g201 = -0.306 - (em - 0.64) * 0.440;
        double g211, g310, g322, g410, g422, g520, g533, g521, g532;
        if (em <= 0.65) {
            g211 = 3.616 - 13.2470 * em + 16.2900 * emsq;
            g310 = -19.302 + 117.3900 * em - 228.4190 * emsq + 156.5910 * eoc;
            g322 = -18.9068 + 109.7927 * em - 214.6334 * emsq + 146.5816 * eoc;
            g410 = -41.122 + 242.6940 * em - 471.0940 * emsq + 313.9530 * eoc;
            g422 = -146.407 + 841.8800 * em - 1629.014 * emsq + 1083.4350 * eoc;
            g520 = -532.114 + 3017.977 * em - 5740.032 * emsq + 3708.2760 * eoc;
        } else {
            g211 = -72.099 + 331.819 * em - 508.738 * emsq + 266.724 * eoc;
            g310 = -346.844 + 1582.851 * em - 2415.925 * emsq + 1246.113 * eoc;
            g322 = -342.585 + 1554.908 * em - 2366.899 * emsq + 1215.972 * eoc;
            g410 = -1052.797 + 4758.686 * em - 7193.992 * emsq + 3651.957 * eoc;
            g422 = -3581.690 + 16178.110 * em - 24462.770 * emsq + 12422.520 * eoc;
            if (em > 0.715)
                g520 = -5149.66 + 29936.92 * em - 54087.36 * emsq + 31324.56 * eoc;
            else
                g520 = 1464.74 - 4664.75 * em + 3763.64 * emsq;
        }
        if (em < 0.7) {
            g533 = -919.22770 + 4988.6100 * em - 9064.7700 * emsq + 5542.21 * eoc;
            g521 = -822.71072 + 4568.6173 * em - 8491.4146 * emsq + 5337.524 * eoc;
            g532 = -853.66600 + 4690.2500 * em - 8624.7700 * emsq + 5341.4 * eoc;
        } else {
            g533 = -37995.780 + 161616.52 * em - 229838.20 * emsq + 109377.94 * eoc;
            g521 = -51752.104 + 218913.95 * em - 309468.16 * emsq + 146349.42 * eoc;
            g532 = -40023.880 + 170470.89 * em - 242699.48 * emsq + 115605.82 * eoc;
        }
        const double sini2 = sinim * sinim;
        const double f220 = 0.75 * (1.0 + 2.0 * cosim + cosisq);
        const double f221 = 1.5 * sini2;
        const double f321 = 1.875 * sinim * (1.0 - 2.0 * cosim - 3.0 * cosisq);
        const double f322 = -1.875 * sinim * (1.0 + 2.0 * cosim - 3.0 * cosisq);
        const double f441 = 35.0 * sini2 * f220;
        const double f442 = 39.3750 * sini2 * sini2;
        const double f522 = 9.84375 * sinim *
                            (sini2 * (1.0 - 2.0 * cosim - 5.0 * cosisq) +
                             0.33333333 * (-2.0 + 4.0 * cosim + 6.0 * cosisq));
        const double f523 = sinim * (4.92187512 * sini2 * (-2.0 - 4.0 * cosim + 10.0 * cosisq) +
                                     6.56250012 * (1.0 + 2.0 * cosim - 3.0 * cosisq));
        const double f542 =
            29.53125 * sinim * (2.0 - 8.0 * cosim + cosisq * (-12.0 + 8.0 * cosim + 10.0 * cosisq));
        const double f543 =
            29.53125 * sinim * (-2.0 - 8.0 * cosim + cosisq * (12.0 + 8.0 * cosim - 10.0 * cosisq));
        const double xno2 = nm * nm;
        const double ainv2 = aonv * aonv;
        double temp1 = 3.0 * xno2 * ainv2;
        double temp = temp1 * root22;
        s.d2201 = temp * f220 * g201;
        s.d2211 = temp * f221 * g211;
        temp1 = temp1 * aonv;
        temp = temp1 * root32;
        s.d3210 = temp * f321 * g310;
        s.d3222 = temp * f322 * g322;
        temp1 = temp1 * aonv;
        temp = 2.0 * temp1 * root44;
        s.d4410 = temp * f441 * g410;
        s.d4422 = temp * f442 * g422;
        temp1 = temp1 * aonv;
        temp = temp1 * root52;
        s.d5220 = temp * f522 * g520;
        s.d5232 = temp * f523 * g532;
        temp = 2.0 * temp1 * root54;
        s.d5421 = temp * f542 * g521;
        s.d5433 = temp * f543 * g533;
        s.xlamo = std::fmod(s.mo + s.nodeo + s.nodeo - theta - theta, twoPi);
        s.xfact = s.mdot + s.dmdt + 2.0 * (s.nodedot + s.dnodt - rptim) - s.noUnkozai;
        em = emo;
        emsq = emsqo;
    } else {
        // The 24-hour orbit.
        const double g200 = 1.0 + emsq * (-2.5 + 0.8125 * emsq);
        const double g310 = 1.0 + 2.0 * emsq;
        const double g300 = 1.0 + emsq * (-6.0 + 6.60937 * emsq);
        const double f220 = 0.75 * (1.0 + cosim) * (1.0 + cosim);
        const double f311 = 0.9375 * sinim * sinim * (1.0 + 3.0 * cosim) - 0.75 * (1.0 + cosim);
        double f330 = 1.0 + cosim;
        f330 = 1.875 * f330 * f330 * f330;
        s.del1 = 3.0 * nm * nm * aonv * aonv;
        s.del2 = 2.0 * s.del1 * f220 * g200 * q22;
        s.del3 = 3.0 * s.del1 * f330 * g300 * q33 * aonv;
        s.del1 = s.del1 * f311 * g310 * q31 * aonv;
        s.xlamo = std::fmod(s.mo + s.nodeo + s.argpo - theta, twoPi);
        // xpidot = argpdot + nodedot
        s.xfact =
            s.mdot + (s.argpdot + s.nodedot) - rptim + s.dmdt + s.domdt + s.dnodt - s.noUnkozai;
    }
}

// The mean elements at time t under the secular lunar and solar rates and,
// for a resonant orbit, the integrated resonance (the revision's dspace).
struct DeepMean {
    double em, argpm, inclm, mm, nodem, nm;
};

// The resonance integrator's derivatives at one of its points.
struct ResonanceRates {
    double xndt;   // rad/min^2; of the mean motion
    double xldot;  // rad/min; of the longitude
    double xnddt;  // rad/min^3; the mean motion's second derivative
};

// Given a resonant state and the integrator's point (min from the epoch, the
// mean motion in rad/min and the longitude in rad there); returns the
// derivatives the resonance terms give there.
ResonanceRates resonanceRates(const Sgp4State& s, double atime, double xni, double xli) {
    constexpr double fasx2 = 0.13130908;
    constexpr double fasx4 = 2.8843198;
    constexpr double fasx6 = 0.37448087;
    constexpr double g22 = 5.7686396;
    constexpr double g32 = 0.95240898;
    constexpr double g44 = 1.8014998;
    constexpr double g52 = 1.0508330;
    constexpr double g54 = 4.4108898;

    ResonanceRates r{};
    if (s.irez != 2) {
        r.xndt = s.del1 * std::sin(xli - fasx2) + s.del2 * std::sin(2.0 * (xli - fasx4)) +
                 s.del3 * std::sin(3.0 * (xli - fasx6));
        r.xldot = xni + s.xfact;
        r.xnddt = s.del1 * std::cos(xli - fasx2) + 2.0 * s.del2 * std::cos(2.0 * (xli - fasx4)) +
                  3.0 * s.del3 * std::cos(3.0 * (xli - fasx6));
        r.xnddt = r.xnddt * r.xldot;
    } else {
        const double xomi = s.argpo + s.argpdot * atime;
        const double x2omi = xomi + xomi;
        const double x2li = xli + xli;
        r.xndt = s.d2201 * std::sin(x2omi + xli - g22) + s.d2211 * std::sin(xli - g22) +
                 s.d3210 * std::sin(xomi + xli - g32) + s.d3222 * std::sin(-xomi + xli - g32) +
                 s.d4410 * std::sin(x2omi + x2li - g44) + s.d4422 * std::sin(x2li - g44) +
                 s.d5220 * std::sin(xomi + xli - g52) + s.d5232 * std::sin(-xomi + xli - g52) +
                 s.d5421 * std::sin(xomi + x2li - g54) + s.d5433 * std::sin(-xomi + x2li - g54);
        r.xldot = xni + s.xfact;
        r.xnddt =
            s.d2201 * std::cos(x2omi + xli - g22) + s.d2211 * std::cos(xli - g22) +
            s.d3210 * std::cos(xomi + xli - g32) + s.d3222 * std::cos(-xomi + xli - g32) +
            s.d5220 * std::cos(xomi + xli - g52) + s.d5232 * std::cos(-xomi + xli - g52) +
            2.0 * (s.d4410 * std::cos(x2omi + x2li - g44) + s.d4422 * std::cos(x2li - g44) +
                   s.d5421 * std::cos(xomi + x2li - g54) + s.d5433 * std::cos(-xomi + x2li - g54));
        r.xnddt = r.xnddt * r.xldot;
    }
    return r;
}

void deepSecular(const Sgp4State& s, double t, DeepMean& m, ResonanceSteps* steps) {
    const double theta = std::fmod(s.gsto + t * rptim, twoPi);
    m.em += s.dedt * t;
    m.inclm += s.didt * t;
    m.argpm += s.domdt * t;
    m.nodem += s.dnodt * t;
    m.mm += s.dmdt * t;
    if (s.irez == 0)
        return;

    // Euler-Maclaurin steps of 720 minutes from the epoch towards t, then a
    // Taylor step over the rest. Going on from a point an earlier call
    // reached on the same side of the epoch, and not beyond t, takes the very
    // same steps as starting from the epoch, and the derivatives kept there
    // are the ones the point gives, so the result is the same to the last bit.
    std::vector<ResonancePoint>* points = nullptr;
    if (steps)
        points = t > 0.0 ? &steps->ahead : &steps->behind;
    ResonancePoint at;
    std::size_t k = 0;
    if (points && !points->empty()) {
        k = std::min(points->size() - 1, static_cast<std::size_t>(std::fabs(t) / stepMin));
        while (k > 0 && std::fabs((*points)[k].atime) > std::fabs(t)) --k;
        at = (*points)[k];
    } else {
        at.xni = s.noUnkozai;
        at.xli = s.xlamo;
        const ResonanceRates rates = resonanceRates(s, at.atime, at.xni, at.xli);
        at.xndt = rates.xndt, at.xldot = rates.xldot, at.xnddt = rates.xnddt;
        if (points)
            points->push_back(at);
    }
    const double delt = t > 0.0 ? stepMin : -stepMin;
    while (std::fabs(t - at.atime) >= stepMin) {
        at.xli = at.xli + at.xldot * delt + at.xndt * halfStepSquared;
        at.xni = at.xni + at.xndt * delt + at.xnddt * halfStepSquared;
        at.atime = at.atime + delt;
        const ResonanceRates rates = resonanceRates(s, at.atime, at.xni, at.xli);
        at.xndt = rates.xndt, at.xldot = rates.xldot, at.xnddt = rates.xnddt;
        ++k;
        if (points && k == points->size())
            points->push_back(at);
    }
    const double ft = t - at.atime;
    const double xni = at.xni, xli = at.xli;
    const double xndt = at.xndt, xldot = at.xldot, xnddt = at.xnddt;
    m.nm = xni + xndt * ft + xnddt * ft * ft * 0.5;
    const double xl = xli + xldot * ft + xndt * ft * ft * 0.5;
    if (s.irez != 1)
        m.mm = xl - 2.0 * m.nodem + 2.0 * theta;
    else
        m.mm = xl - m.nodem - m.argpm + theta;
    // Through the rate, as published, so that the rounding is the same.
    const double dndt = m.nm - s.noUnkozai;
    m.nm = s.noUnkozai + dndt;
}

// The lunar and solar periodics added to the mean elements at time t (the
// revision's dpper after the epoch), with the Lyddane form below 0.2 rad of
// inclination.
struct Perturbed {
    double ep, inclp, nodep, argpp, mp;
    // the sine and cosine of inclp as the periodics leave it
    double sinip, cosip;
};

void deepPeriodics(const Sgp4State& s, double t, Perturbed& p) {
    double zm = s.zmos + zns * t;
    double zf = zm + 2.0 * zes * std::sin(zm);
    double sinzf = std::sin(zf);
    double f2 = 0.5 * sinzf * sinzf - 0.25;
    double f3 = -0.5 * sinzf * std::cos(zf);
    const double ses = s.se2 * f2 + s.se3 * f3;
    const double sis = s.si2 * f2 + s.si3 * f3;
    const double sls = s.sl2 * f2 + s.sl3 * f3 + s.sl4 * sinzf;
    const double sghs = s.sgh2 * f2 + s.sgh3 * f3 + s.sgh4 * sinzf;
    const double shs = s.sh2 * f2 + s.sh3 * f3;

    zm = s.zmol + znl * t;
    zf = zm + 2.0 * zel * std::sin(zm);
    sinzf = std::sin(zf);
    f2 = 0.5 * sinzf * sinzf - 0.25;
    f3 = -0.5 * sinzf * std::cos(zf);
    const double sel = s.ee2 * f2 + s.e3 * f3;
    const double sil = s.xi2 * f2 + s.xi3 * f3;
    const double sll = s.xl2 * f2 + s.xl3 * f3 + s.xl4 * sinzf;
    const double sghl = s.xgh2 * f2 + s.xgh3 * f3 + s.xgh4 * sinzf;
    const double shll = s.xh2 * f2 + s.xh3 * f3;

    const double pe = ses + sel - s.peo;
    const double pinc = sis + sil - s.pinco;
    const double pl = sls + sll - s.plo;
    double pgh = sghs + sghl - s.pgho;
    double ph = shs + shll - s.pho;

    p.inclp = p.inclp + pinc;
    p.ep = p.ep + pe;
    const double sinip = std::sin(p.inclp);
    const double cosip = std::cos(p.inclp);
    p.sinip = sinip;
    p.cosip = cosip;
    if (p.inclp >= 0.2) {
        ph = ph / sinip;
        pgh = pgh - cosip * ph;
        p.argpp = p.argpp + pgh;
        p.nodep = p.nodep + ph;
        p.mp = p.mp + pl;
    } else {
        // Lyddane's form, free of the singularity at zero inclination.
        const double sinop = std::sin(p.nodep);
        const double cosop = std::cos(p.nodep);
        double alfdp = sinip * sinop;
        double betdp = sinip * cosop;
        const double dalf = ph * cosop + pinc * cosip * sinop;
        const double dbet = -ph * sinop + pinc * cosip * cosop;
        alfdp = alfdp + dalf;
        betdp = betdp + dbet;
        p.nodep = withinTurn(p.nodep);
        double xls = p.mp + p.argpp + cosip * p.nodep;
        const double dls = pl + pgh - pinc * p.nodep * sinip;
        xls = xls + dls;
        const double xnoh = p.nodep;
        p.nodep = std::atan2(alfdp, betdp);
        // Keep the node on the side of the turn it came from.
        if (std::fabs(xnoh - p.nodep) > pi) {
            if (p.nodep < xnoh)
                p.nodep = p.nodep + twoPi;
            else
                p.nodep = p.nodep - twoPi;
        }
        p.mp = p.mp + pl;
        p.argpp = xls - p.mp - cosip * p.nodep;
    }
}

bool allFinite(const Sgp4Elements& e) {
    return std::isfinite(e.epochJd) && std::isfinite(e.epochJdFraction) &&
           std::isfinite(e.bstarPerEarthRadius) && std::isfinite(e.inclinationRad) &&
           std::isfinite(e.raanRad) && std::isfinite(e.eccentricity) &&
           std::isfinite(e.argPerigeeRad) && std::isfinite(e.meanAnomalyRad) &&
           std::isfinite(e.meanMotionRadPerMin);
}

Sgp4Result failure(Sgp4Error error) {
    Sgp4Result r;
    r.error = error;
    return r;
}

}  // namespace

double greenwichMeanSiderealRad(double julianDateUt1) {
    // Julian centuries of UT1 from J2000.0
    const double tut1 = (julianDateUt1 - 2451545.0) / 36525.0;
    // s; the IAU 1982 polynomial for mean sidereal time
    double temp = -6.2e-6 * tut1 * tut1 * tut1 + 0.093104 * tut1 * tut1 +
                  (876600.0 * 3600.0 + 8640184.812866) * tut1 + 67310.54841;
    // 240 s of time per degree
    temp = std::fmod(temp * radPerDeg / 240.0, twoPi);
    if (temp < 0.0)
        temp += twoPi;
    return temp;
}

std::variant<Sgp4State, Sgp4Error> initialise(const Sgp4Elements& elements) {
    if (!allFinite(elements))
        return Sgp4Error::invalidInput;
    if (!(elements.eccentricity >= 0.0 && elements.eccentricity < 1.0))
        return Sgp4Error::eccentricityOutOfRange;
    if (!(elements.meanMotionRadPerMin > 0.0))
        return Sgp4Error::meanMotionNotPositive;

    Sgp4State s;
    s.elements = elements;
    s.ecco = elements.eccentricity;
    s.inclo = elements.inclinationRad;
    s.nodeo = elements.raanRad;
    s.argpo = elements.argPerigeeRad;
    s.mo = elements.meanAnomalyRad;
    s.bstar = elements.bstarPerEarthRadius;
    // Through the whole Julian date, as the reference program takes the epoch:
    // the lunar and solar angles then round as they do there (to 0.04 ms,
    // far below what the model resolves).
    s.epochDays1950 = (elements.epochJd + elements.epochJdFraction) - jd1950;
    const double epoch = s.epochDays1950;
    const double noKozai = elements.meanMotionRadPerMin;

    // Brouwer's mean motion and semi-major axis from Kozai's mean motion.
    const double eccsq = s.ecco * s.ecco;
    const double omeosq = 1.0 - eccsq;
    const double rteosq = std::sqrt(omeosq);
    const double cosio = std::cos(s.inclo);
    const double cosio2 = cosio * cosio;
    const double ak = std::pow(xke / noKozai, twoThirds);
    const double d1 = 0.75 * j2 * (3.0 * cosio2 - 1.0) / (rteosq * omeosq);
    double del = d1 / (ak * ak);
    const double adel = ak * (1.0 - del * del - del * (1.0 / 3.0 + 134.0 * del * del / 81.0));
    del = d1 / (adel * adel);
    s.noUnkozai = noKozai / (1.0 + del);
    s.ao = std::pow(xke / s.noUnkozai, twoThirds);
    const double ao = s.ao;
    const double sinio = std::sin(s.inclo);
    s.sinio = sinio;
    s.cosio = cosio;
    const double po = ao * omeosq;
    const double con42 = 1.0 - 5.0 * cosio2;
    s.con41 = -con42 - cosio2 - cosio2;
    const double posq = po * po;
    const double rp = ao * (1.0 - s.ecco);
    s.gsto = greenwichMeanSiderealRad(epoch + jd1950);

    s.simpleDrag = rp < simpleDragPerigee;

    // The density function's parameter s and (q0 - s)^4, lowered for perigees
    // below 156 km.
    double sfour = s0;
    double qzms24 = qoms2t;
    const double perigeeKm = (rp - 1.0) * earthRadiusKm;
    if (perigeeKm < 156.0) {
        sfour = perigeeKm - 78.0;
        if (perigeeKm < 98.0)
            sfour = 20.0;
        qzms24 = std::pow((120.0 - sfour) / earthRadiusKm, 4);
        sfour = sfour / earthRadiusKm + 1.0;
    }
    const double pinvsq = 1.0 / posq;

    const double tsi = 1.0 / (ao - sfour);
    s.eta = ao * s.ecco * tsi;
    const double etasq = s.eta * s.eta;
    const double eeta = s.ecco * s.eta;
    const double psisq = std::fabs(1.0 - etasq);
    const double coef = qzms24 * std::pow(tsi, 4);
    const double coef1 = coef / std::pow(psisq, 3.5);
    const double cc2 = coef1 * s.noUnkozai *
                       (ao * (1.0 + 1.5 * etasq + eeta * (4.0 + etasq)) +
                        0.375 * j2 * tsi / psisq * s.con41 * (8.0 + 3.0 * etasq * (8.0 + etasq)));
    s.cc1 = s.bstar * cc2;
    double cc3 = 0.0;
    if (s.ecco > 1.0e-4)
        cc3 = -2.0 * coef * tsi * j3oj2 * s.noUnkozai * sinio / s.ecco;
    s.x1mth2 = 1.0 - cosio2;
    s.cc4 =
        2.0 * s.noUnkozai * coef1 * ao * omeosq *
        (s.eta * (2.0 + 0.5 * etasq) + s.ecco * (0.5 + 2.0 * etasq) -
         j2 * tsi / (ao * psisq) *
             (-3.0 * s.con41 * (1.0 - 2.0 * eeta + etasq * (1.5 - 0.5 * eeta)) +
              0.75 * s.x1mth2 * (2.0 * etasq - eeta * (1.0 + etasq)) * std::cos(2.0 * s.argpo)));
    s.cc5 = 2.0 * coef1 * ao * omeosq * (1.0 + 2.75 * (etasq + eeta) + eeta * etasq);

    // Secular rates of the mean anomaly, perigee and node from J2 and J4.
    const double cosio4 = cosio2 * cosio2;
    const double temp1 = 1.5 * j2 * pinvsq * s.noUnkozai;
    const double temp2 = 0.5 * temp1 * j2 * pinvsq;
    const double temp3 = -0.46875 * j4 * pinvsq * pinvsq * s.noUnkozai;
    s.mdot = s.noUnkozai + 0.5 * temp1 * rteosq * s.con41 +
             0.0625 * temp2 * rteosq * (13.0 - 78.0 * cosio2 + 137.0 * cosio4);
    s.argpdot = -0.5 * temp1 * con42 + 0.0625 * temp2 * (7.0 - 114.0 * cosio2 + 395.0 * cosio4) +
                temp3 * (3.0 - 36.0 * cosio2 + 49.0 * cosio4);
    const double xhdot1 = -temp1 * cosio;
    s.nodedot =
        xhdot1 + (0.5 * temp2 * (4.0 - 19.0 * cosio2) + 2.0 * temp3 * (3.0 - 7.0 * cosio2)) * cosio;
    s.omgcof = s.bstar * cc3 * std::cos(s.argpo);
    s.xmcof = 0.0;
    if (s.ecco > 1.0e-4)
        s.xmcof = -twoThirds * coef * s.bstar / eeta;
    s.nodecf = 3.5 * omeosq * xhdot1 * s.cc1;
    s.t2cof = 1.5 * s.cc1;
    // Long-period coefficients from J3.
    if (std::fabs(cosio + 1.0) > nearlyMinusOne)
        s.xlcof = -0.25 * j3oj2 * sinio * (3.0 + 5.0 * cosio) / (1.0 + cosio);
    else
        s.xlcof = -0.25 * j3oj2 * sinio * (3.0 + 5.0 * cosio) / nearlyMinusOne;
    s.aycof = -0.5 * j3oj2 * sinio;
    const double delmotemp = 1.0 + s.eta * std::cos(s.mo);
    s.delmo = delmotemp * delmotemp * delmotemp;
    s.sinmao = std::sin(s.mo);
    s.x7thm1 = 7.0 * cosio2 - 1.0;

    if (twoPi / s.noUnkozai >= deepSpacePeriodMin) {
        s.deepSpace = true;
        s.simpleDrag = true;
        const DeepCommon c =
            deepCommon(s, epoch, s.ecco, s.argpo, 0.0, s.inclo, s.nodeo, s.noUnkozai);
        deepInit(s, c, eccsq);
    }

    if (!s.simpleDrag) {
        const double cc1sq = s.cc1 * s.cc1;
        s.d2 = 4.0 * ao * tsi * cc1sq;
        const double temp = s.d2 * tsi * s.cc1 / 3.0;
        s.d3 = (17.0 * ao + sfour) * temp;
        s.d4 = 0.5 * temp * ao * tsi * (221.0 * ao + 31.0 * sfour) * s.cc1;
        s.t3cof = s.d2 + 2.0 * cc1sq;
        s.t4cof = 0.25 * (3.0 * s.d3 + s.cc1 * (12.0 * s.d2 + 10.0 * cc1sq));
        s.t5cof = 0.2 * (3.0 * s.d4 + 12.0 * s.cc1 * s.d3 + 6.0 * s.d2 * s.d2 +
                         15.0 * cc1sq * (2.0 * s.d2 + cc1sq));
    }

    // As the revision does, the set is tried at its epoch.
    const Sgp4Result atEpoch = propagate(s, 0.0);
    if (atEpoch.error != Sgp4Error::none)
        return atEpoch.error;
    return s;
}

namespace {

// Earth radii and the sines' bound within which the velocity's factors are
// finite for certain: see velocityIsFinite.
constexpr double saneLeastEr = 1.0e-3;
constexpr double saneMostEr = 1.0e3;
constexpr double saneSineBound = 1.0e6;

// The model itself; the velocity only where asked for, or where it is needed
// to tell whether the moment fails (see the end).
Sgp4Result propagateModel(const Sgp4State& s, double minutesSinceEpoch, ResonanceSteps* steps,
                          bool withVelocity) {
    const double t = minutesSinceEpoch;
    if (!std::isfinite(t) || std::fabs(t) > maxMinutesFromEpoch)
        return failure(Sgp4Error::invalidInput);

    // Secular gravity and drag.
    const double xmdf = s.mo + s.mdot * t;
    const double argpdf = s.argpo + s.argpdot * t;
    const double nodedf = s.nodeo + s.nodedot * t;
    double argpm = argpdf;
    double mm = xmdf;
    const double t2 = t * t;
    double nodem = nodedf + s.nodecf * t2;
    double tempa = 1.0 - s.cc1 * t;
    double tempe = s.bstar * s.cc4 * t;
    double templ = s.t2cof * t2;
    if (!s.simpleDrag) {
        const double delomg = s.omgcof * t;
        const double delmtemp = 1.0 + s.eta * std::cos(xmdf);
        const double delm = s.xmcof * (delmtemp * delmtemp * delmtemp - s.delmo);
        const double temp = delomg + delm;
        mm = xmdf + temp;
        argpm = argpdf - temp;
        const double t3 = t2 * t;
        const double t4 = t3 * t;
        tempa = tempa - s.d2 * t2 - s.d3 * t3 - s.d4 * t4;
        tempe = tempe + s.bstar * s.cc5 * (std::sin(mm) - s.sinmao);
        templ = templ + s.t3cof * t3 + t4 * (s.t4cof + t * s.t5cof);
    }

    double nm = s.noUnkozai;
    double em = s.ecco;
    double inclm = s.inclo;
    if (s.deepSpace) {
        DeepMean m{em, argpm, inclm, mm, nodem, nm};
        deepSecular(s, t, m, steps);
        em = m.em, argpm = m.argpm, inclm = m.inclm, mm = m.mm, nodem = m.nodem, nm = m.nm;
    }
    if (!(nm > 0.0))
        return failure(Sgp4Error::meanMotionNotPositive);

    // Without resonance the mean motion is still the state's own, and so is
    // its power.
    const double am = (s.irez == 0 ? s.ao : std::pow(xke / nm, twoThirds)) * tempa * tempa;
    em = em - tempe;
    // Written so that a nan eccentricity fails here too.
    if (!(em < 1.0 && em >= -0.001))
        return failure(Sgp4Error::eccentricityOutOfRange);
    if (em < 1.0e-6)
        em = 1.0e-6;
    mm = mm + s.noUnkozai * templ;
    double xlm = mm + argpm + nodem;
    nodem = withinTurn(nodem);
    argpm = withinTurn(argpm);
    xlm = withinTurn(xlm);
    mm = withinTurn(xlm - argpm - nodem);

    // Near the Earth the inclination is the set's: its sine and cosine are
    // the state's.
    Perturbed p{em, inclm, nodem, argpm, mm, s.sinio, s.cosio};
    double sinip = s.sinio;
    double cosip = s.cosio;
    double aycof = s.aycof;
    double xlcof = s.xlcof;
    if (s.deepSpace) {
        deepPeriodics(s, t, p);
        sinip = p.sinip;
        cosip = p.cosip;
        if (p.inclp < 0.0) {
            p.inclp = -p.inclp;
            p.nodep = p.nodep + pi;
            p.argpp = p.argpp - pi;
            sinip = std::sin(p.inclp);
            cosip = std::cos(p.inclp);
        }
        if (!(p.ep >= 0.0 && p.ep <= 1.0))
            return failure(Sgp4Error::perturbedEccentricityOutOfRange);
        // Long-period coefficients on the perturbed inclination.
        aycof = -0.5 * j3oj2 * sinip;
        if (std::fabs(cosip + 1.0) > nearlyMinusOne)
            xlcof = -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / (1.0 + cosip);
        else
            xlcof = -0.25 * j3oj2 * sinip * (3.0 + 5.0 * cosip) / nearlyMinusOne;
    }

    // Long-period periodics.
    const double axnl = p.ep * std::cos(p.argpp);
    double temp = 1.0 / (am * (1.0 - p.ep * p.ep));
    const double aynl = p.ep * std::sin(p.argpp) + temp * aycof;
    const double xl = p.mp + p.argpp + p.nodep + temp * xlcof * axnl;

    // Kepler's equation for E + omega, Newton steps held to 0.95 rad.
    const double u = withinTurn(xl - p.nodep);
    double eo1 = u;
    double tem5 = 9999.9;
    double sineo1 = 0.0, coseo1 = 0.0;
    for (int k = 1; std::fabs(tem5) >= 1.0e-12 && k <= 10; ++k) {
        sineo1 = std::sin(eo1);
        coseo1 = std::cos(eo1);
        tem5 = 1.0 - coseo1 * axnl - sineo1 * aynl;
        tem5 = (u - aynl * coseo1 + axnl * sineo1 - eo1) / tem5;
        if (std::fabs(tem5) >= 0.95)
            tem5 = tem5 > 0.0 ? 0.95 : -0.95;
        eo1 = eo1 + tem5;
    }

    // Short-period periodics.
    const double ecose = axnl * coseo1 + aynl * sineo1;
    const double esine = axnl * sineo1 - aynl * coseo1;
    const double el2 = axnl * axnl + aynl * aynl;
    const double pl = am * (1.0 - el2);
    if (!(pl >= 0.0))
        return failure(Sgp4Error::semiLatusRectumNegative);
    const double rl = am * (1.0 - ecose);
    const double betal = std::sqrt(1.0 - el2);
    temp = esine / (1.0 + betal);
    const double sinu = am / rl * (sineo1 - aynl - axnl * temp);
    const double cosu = am / rl * (coseo1 - axnl + aynl * temp);
    double su = std::atan2(sinu, cosu);
    const double sin2u = (cosu + cosu) * sinu;
    const double cos2u = 1.0 - 2.0 * sinu * sinu;
    temp = 1.0 / pl;
    const double temp1 = 0.5 * j2 * temp;
    const double temp2 = temp1 * temp;

    double con41 = s.con41, x1mth2 = s.x1mth2, x7thm1 = s.x7thm1;
    if (s.deepSpace) {
        const double cosisq = cosip * cosip;
        con41 = 3.0 * cosisq - 1.0;
        x1mth2 = 1.0 - cosisq;
        x7thm1 = 7.0 * cosisq - 1.0;
    }
    const double mrt = rl * (1.0 - 1.5 * temp2 * betal * con41) + 0.5 * temp1 * x1mth2 * cos2u;
    su = su - 0.25 * temp2 * x7thm1 * sin2u;
    const double xnode = p.nodep + 1.5 * temp2 * cosip * sin2u;
    const double xinc = p.inclp + 1.5 * temp2 * cosip * sinip * cos2u;

    // Orientation vectors and the state in TEME.
    const double sinsu = std::sin(su);
    const double cossu = std::cos(su);
    const double snod = std::sin(xnode);
    const double cnod = std::cos(xnode);
    const double sini = std::sin(xinc);
    const double cosi = std::cos(xinc);
    const double xmx = -snod * cosi;
    const double xmy = cnod * cosi;
    const double ux = xmx * sinsu + cnod * cossu;
    const double uy = xmy * sinsu + snod * cossu;
    const double uz = sini * sinsu;

    Sgp4Result r;
    const double mr = mrt * earthRadiusKm;
    r.positionKm = {mr * ux, mr * uy, mr * uz};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(r.positionKm[i]))
            return failure(Sgp4Error::notFinite);
    }
    // A velocity that is not finite fails the moment as well. Where the
    // orbit's lengths lie within saneLeastEr..saneMostEr and the sines within
    // saneSineBound, every factor of it is finite and bounded (the mean motion
    // xke / am^1.5, j2 / 2pl, sqrt(am) e sin E / rl, sqrt(pl) / rl, sin 2u and
    // cos 2u, the unit vectors' shares): it is then finite for certain, and a
    // caller that needs only the position is spared it.
    const bool velocityFinite = am >= saneLeastEr && am <= saneMostEr && pl >= saneLeastEr &&
                                rl >= saneLeastEr && std::fabs(sinu) <= saneSineBound &&
                                std::fabs(cosu) <= saneSineBound;
    if (withVelocity || !velocityFinite) {
        nm = xke / std::pow(am, 1.5);
        const double rdotl = std::sqrt(am) * esine / rl;
        const double rvdotl = std::sqrt(pl) / rl;
        const double mvt = rdotl - nm * temp1 * x1mth2 * sin2u / xke;
        const double rvdot = rvdotl + nm * temp1 * (x1mth2 * cos2u + 1.5 * con41) / xke;
        const double vx = xmx * cossu - cnod * sinsu;
        const double vy = xmy * cossu - snod * sinsu;
        const double vz = sini * cossu;
        r.velocityKmPerS = {(mvt * ux + rvdot * vx) * velocityKmPerS,
                            (mvt * uy + rvdot * vy) * velocityKmPerS,
                            (mvt * uz + rvdot * vz) * velocityKmPerS};
        for (int i = 0; i < 3; ++i) {
            if (!std::isfinite(r.velocityKmPerS[i]))
                return failure(Sgp4Error::notFinite);
        }
        if (!withVelocity)
            r.velocityKmPerS = {};
    }
    if (mrt < 1.0)
        r.error = Sgp4Error::decayed;
    return r;
}

}  // namespace

Sgp4Result propagate(const Sgp4State& s, double minutesSinceEpoch) {
    return propagateModel(s, minutesSinceEpoch, nullptr, true);
}

Sgp4Result propagate(const Sgp4State& s, double minutesSinceEpoch, ResonanceSteps* steps) {
    return propagateModel(s, minutesSinceEpoch, steps, true);
}

Sgp4Result propagatePosition(const Sgp4State& s, double minutesSinceEpoch, ResonanceSteps* steps) {
    return propagateModel(s, minutesSinceEpoch, steps, false);
}

}  // namespace sgp4
