#include "astronomy.h"

#include "days.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <stdexcept>

namespace ruvo {

namespace {

constexpr double kDegPerRad = ERFA_DR2D;

// An angle in degrees brought into [0, 360).
double normalize360(double deg) {
    double d = std::fmod(deg, 360.0);
    if (d < 0.0) d += 360.0;
    return d;
}

// An angle difference in degrees brought into (−180, 180].
double wrap180(double deg) {
    double d = normalize360(deg);
    if (d > 180.0) d -= 360.0;
    return d;
}

} // namespace

double apparentSolarLongitude(double jdTt) {
    // Two-part date for ERFA: J2000.0 plus the days since, which keeps the fraction precise.
    // TT stands in for TDB: they differ by under 2 ms, far below what the day of a 節 needs.
    const double d1 = ERFA_DJ00;
    const double d2 = jdTt - ERFA_DJ00;

    // Earth's heliocentric and barycentric position (au) and velocity (au/day), BCRS axes. The
    // series are flagged outside 1900–2100 (status 1, ignored here), but their heliocentric
    // error, about 4 km within that range, only doubles by 1800 and 2200 and grows tenfold by
    // 1500: hundredths of an arcsecond, well under a second of a 節's moment.
    double earthHelio[2][3];
    double earthBary[2][3];
    (void)eraEpv00(d1, d2, earthHelio, earthBary);

    // Light-time: the Sun is seen where it was when the light left it, about 8.3 minutes
    // earlier. Its barycentric position (Earth's barycentric minus heliocentric position) moves
    // at some 13 m/s, so a linear step back along its barycentric velocity is exact to well
    // under a thousandth of an arcsecond over that time.
    const double sunDistance = eraPm(earthHelio[0]);
    const double lightDays = sunDistance / ERFA_DC;
    double sunGeo[3];
    for (int i = 0; i < 3; ++i) {
        const double sunBary = earthBary[0][i] - earthHelio[0][i];
        const double sunBaryVelocity = earthBary[1][i] - earthHelio[1][i];
        sunGeo[i] = (sunBary - sunBaryVelocity * lightDays) - earthBary[0][i];
    }

    // Annual aberration from Earth's barycentric velocity in units of c (relativistic form,
    // with the Sun's gravitational term, which needs the Sun–observer distance).
    double natural[3];
    double geoDistance = 0.0;
    eraPn(sunGeo, &geoDistance, natural);
    double v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = earthBary[1][i] / ERFA_DC;
    const double bm1 = std::sqrt(1.0 - eraPdp(v, v));
    double proper[3];
    eraAb(natural, v, sunDistance, bm1, proper);

    // GCRS to the true equator and equinox of date: frame bias, IAU 2006 precession and IAU
    // 2000A nutation (adjusted to 2006), the same matrix eraPnm06a forms. The nutation is
    // evaluated once so that the true obliquity below uses the very same Δε.
    double dpsi = 0.0;
    double deps = 0.0;
    eraNut06a(d1, d2, &dpsi, &deps);
    double meanObliquity = 0.0;
    double rb[3][3];
    double rp[3][3];
    double rbp[3][3];
    double rn[3][3];
    double rbpn[3][3];
    eraPn06(d1, d2, dpsi, deps, &meanObliquity, rb, rp, rbp, rn, rbpn);
    double ofDate[3];
    eraRxp(rbpn, proper, ofDate);

    // True equator to true ecliptic of date: a rotation about the equinox direction by the true
    // obliquity (mean obliquity + nutation in obliquity). The longitude is then counted from the
    // true equinox, i.e. it includes the nutation in longitude.
    const double eps = meanObliquity + deps;
    const double x = ofDate[0];
    const double y = std::cos(eps) * ofDate[1] + std::sin(eps) * ofDate[2];
    return normalize360(std::atan2(y, x) * kDegPerRad);
}

double deltaT(double y) {
    // The polynomial expressions of Espenak and Meeus (2006), "Five Millennium Canon of Solar
    // Eclipses: -1999 to +3000" (NASA/TP-2006-214141), valid from -1999 to +3000, in seconds of
    // the decimal year; before -500 and from 2150 on, the long-term parabola -20 + 32 u² of
    // Morrison and Stephenson (2004) they adopt. They follow the observed ΔT to about a second
    // over the last century; for earlier centuries and for years to come they are estimates
    // whose uncertainty grows to tens of seconds, which moves a 節 moment by as much.
    if (y < -500.0) {
        const double u = (y - 1820.0) / 100.0;
        return -20.0 + 32.0 * u * u;
    }
    if (y < 500.0) {
        const double u = y / 100.0;
        return 10583.6 +
               u * (-1014.41 +
                    u * (33.78311 + u * (-5.952053 +
                                         u * (-0.1798452 + u * (0.022174192 + u * 0.0090316521)))));
    }
    if (y < 1600.0) {
        const double u = (y - 1000.0) / 100.0;
        return 1574.2 +
               u * (-556.01 +
                    u * (71.23472 + u * (0.319781 + u * (-0.8503463 +
                                                         u * (-0.005050998 + u * 0.0083572073)))));
    }
    if (y < 1700.0) {
        const double t = y - 1600.0;
        return 120.0 + t * (-0.9808 + t * (-0.01532 + t / 7129.0));
    }
    if (y < 1800.0) {
        const double t = y - 1700.0;
        return 8.83 + t * (0.1603 + t * (-0.0059285 + t * (0.00013336 - t / 1174000.0)));
    }
    if (y < 1860.0) {
        const double t = y - 1800.0;
        return 13.72 +
               t * (-0.332447 +
                    t * (0.0068612 +
                         t * (0.0041116 +
                              t * (-0.00037436 + t * (0.0000121272 +
                                                      t * (-0.0000001699 + t * 0.000000000875))))));
    }
    if (y < 1900.0) {
        const double t = y - 1860.0;
        return 7.62 + t * (0.5737 +
                           t * (-0.251754 + t * (0.01680668 + t * (-0.0004473624 + t / 233174.0))));
    }
    if (y < 1920.0) {
        const double t = y - 1900.0;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 - t * 0.000197)));
    }
    if (y < 1941.0) {
        const double t = y - 1920.0;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961.0) {
        const double t = y - 1950.0;
        return 29.07 + t * (0.407 + t * (-1.0 / 233.0 + t / 2547.0));
    }
    if (y < 1986.0) {
        const double t = y - 1975.0;
        return 45.45 + t * (1.067 + t * (-1.0 / 260.0 - t / 718.0));
    }
    if (y < 2005.0) {
        const double t = y - 2000.0;
        return 63.86 + t * (0.3345 + t * (-0.060374 +
                                          t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050.0) {
        const double t = y - 2000.0;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    const double u = (y - 1820.0) / 100.0;
    if (y < 2150.0) return -20.0 + 32.0 * u * u - 0.5628 * (2150.0 - y);
    return -20.0 + 32.0 * u * u;
}

JstMoment jstOfUt(double jdUt) {
    // JST is UT + 9 h; UT stands for UTC, which stays within a second of it.
    int iy = 0;
    int im = 0;
    int id = 0;
    double fd = 0.0;
    (void)eraJd2cal(jdUt, JstOffsetHours / 24.0, &iy, &im, &id, &fd);
    // Whole seconds of the day, floored; fd < 1, so at most 86399.
    auto sec = static_cast<int32_t>(std::floor(fd * ERFA_DAYSEC));
    if (sec > 86399) sec = 86399;
    return {iy, im, id, sec / 3600, sec / 60 % 60, sec % 60};
}

namespace {

// The TT Julian Date at which the apparent longitude reaches targetDeg, searched in a bracket of
// eight days either side of guessTt (the Sun moves about one degree a day, so the bracket holds
// exactly one crossing). Regula falsi with the Illinois step keeps the root bracketed and
// converges superlinearly; it stops below a millisecond.
double bracketedCrossingTt(double targetDeg, double guessTt) {
    auto f = [targetDeg](double t) { return wrap180(apparentSolarLongitude(t) - targetDeg); };
    double a = guessTt - 8.0;
    double b = guessTt + 8.0;
    double fa = f(a);
    double fb = f(b);
    if (!(fa < 0.0 && fb > 0.0)) throw std::logic_error("solar longitude not bracketed");
    int side = 0;
    for (int i = 0; i < 100; ++i) {
        const double c = (a * fb - b * fa) / (fb - fa);
        const double fc = f(c);
        if (fc == 0.0 || b - a < 1e-8) return c;
        if (fc > 0.0) {
            b = c;
            fb = fc;
            if (side == 1) fa /= 2.0;
            side = 1;
        } else {
            a = c;
            fa = fc;
            if (side == -1) fb /= 2.0;
            side = -1;
        }
        // One degree is about a day: 1e-8° is under a millisecond.
        if (std::fabs(fc) < 1e-8) return c;
    }
    return (a + b) / 2.0;
}

// The same crossing found in fewer evaluations of the longitude, each of which costs two long
// series: a first step from guessTt at the Sun's mean rate lands within minutes of the crossing,
// and secant steps from there converge in two or three more. A step that leaves the eight-day
// bracket, or a search that does not settle, falls back to the bracketed search.
double crossingTt(double targetDeg, double guessTt) {
    constexpr double kMeanDegreesPerDay = 0.9856;
    constexpr double kSettledDays = 1e-8; // under a millisecond
    auto f = [targetDeg](double t) { return wrap180(apparentSolarLongitude(t) - targetDeg); };
    double t0 = guessTt;
    double f0 = f(t0);
    double t1 = t0 - f0 / kMeanDegreesPerDay;
    for (int i = 0; i < 8 && std::fabs(t1 - guessTt) < 8.0; ++i) {
        const double f1 = f(t1);
        if (f1 == 0.0) return t1;
        if (f1 == f0) break;
        const double t2 = t1 - f1 * (t1 - t0) / (f1 - f0);
        if (std::fabs(t2 - t1) < kSettledDays) return t2;
        t0 = t1;
        f0 = f1;
        t1 = t2;
    }
    return bracketedCrossingTt(targetDeg, guessTt);
}

// Day of the year (1 = 1 January) near which each 節 falls in the Gregorian calendar.
constexpr std::array<int, 12> kGuessDay{6, 35, 65, 95, 126, 157, 188, 220, 251, 281, 311, 341};

} // namespace

std::array<SectionalTerm, 12> computeSectionalTerms(int32_t year) {
    if (year < ComputedTermFirstYear || year > ComputedTermLastYear)
        throw std::out_of_range("year outside the computed solar terms");
    double djm0 = 0.0;
    double djm = 0.0;
    (void)eraCal2jd(year, 1, 1, &djm0, &djm);
    const double jan1 = djm0 + djm; // 0h on 1 January
    std::array<SectionalTerm, 12> terms{};
    for (size_t k = 0; k < terms.size(); ++k) {
        const double target = normalize360(285.0 + 30.0 * static_cast<double>(k));
        const double guess = jan1 + kGuessDay[k] - 1 + 0.5;
        const double tt = crossingTt(target, guess);
        const double decimalYear = 2000.0 + (tt - ERFA_DJ00) / 365.2425;
        const double ut = tt - deltaT(decimalYear) / ERFA_DAYSEC;
        terms[k] = {ut, jstOfUt(ut)};
    }
    return terms;
}

double solarLongitudeCrossingTt(double targetDeg, double guessTt) {
    return crossingTt(targetDeg, guessTt);
}

std::u16string_view sectionalTermName(int index) {
    static constexpr std::array<std::u16string_view, 12> kNames{u"小寒", u"立春", u"啓蟄", u"清明",
                                                                u"立夏", u"芒種", u"小暑", u"立秋",
                                                                u"白露", u"寒露", u"立冬", u"大雪"};
    if (index < 0 || index >= 12) return {};
    return kNames[static_cast<size_t>(index)];
}

} // namespace ruvo
