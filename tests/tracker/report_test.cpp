// How the position report prints what was computed.
#include "tracker/report.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using tracker::ElementSet;
using tracker::Observation;
using tracker::UtcDate;

std::string printed(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                    bool eclipsed) {
    testsupport::TempDir dir;
    int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    {
        platform::ConsoleOut out(fd, platform::ConsoleEncoding::Cp437);
        tracker::printReportLines(set, obs, utc, minute, eclipsed, out);
        EXPECT_TRUE(out.flush());
    }
    ::close(fd);
    return dir.read("out");
}

Observation sample() {
    Observation obs;
    obs.velkaDay = 4840;
    obs.azimuthDeg = 0;
    obs.elevationDeg = -0.0L;
    obs.phaseMa = 0;
    obs.orbitNumber = -3;
    obs.rangeKm = 0;
    obs.heightKm = -12;
    obs.subLongitudeDeg = -12.346L;
    obs.subLatitudeDeg = -0.001L;
    obs.illumination = 0.125L;
    obs.squintDeg = 7;
    return obs;
}

TEST(ReportLines, NumbersSignsAndUnits) {
    ElementSet set;
    set.name = "AO-13";
    set.attitudeAa = 1;
    std::string out = printed(set, sample(), {1991, 2, 22, 6}, 5, false);
    EXPECT_EQ(out,
              "Zelkora-Kompakt v1.3  22.2.1991 6:05 UTC     (c) Zelkora-Projekt, MIT-Lizenz\n"
              "\n"
              "Satellit AO-13 am Velka-Tag 4840:\n"
              "\n"
              "Azimut       = 0.0 Grad\n"
              "Elevation    = 0.0 Grad\n"  // a negative zero prints without its sign
              "Anomalie     = 0.0 MA\n"
              "Orbit        = -3\n"
              "Entfernung   = 0 km\n"
              "H\x94he         = -12 km\n"
              "SSP-L\x84nge    = 12.35 Grad West\n"
              "SSP-Breite   = 0.00 Grad S\x81"
              "d\n"
              "Illumination = 12%\n"  // 12.5 goes to the even neighbour
              "Squint       = 7.0 Grad\n"
              "\n");
}

TEST(ReportLines, SunlightLines) {
    struct Case {
        const char* what;
        long double aa, da;
        bool eclipsed;
        long double illumination;
        std::string tail;  // after the SSP-Breite line
        long double squint = 7;
    };
    const std::vector<Case> cases = {
        {"eclipse, attitude known", 157.869L, 52.896L, true, 0.5L, "Illumination = Eklipse\n\n"},
        {"eclipse, no attitude", 0, 0, true, 0.5L, "Illumination = Eklipse\n\n"},
        {"lit, no attitude", 0, 0, false, 0.5L, "\n"},
        {"lit, DA only", 0, -3, false, 0.375L, "Illumination = 38%\nSquint       = 7.0 Grad\n\n"},
        {"lit, AA only, fully lit", 280, 0, false, 1.0L,
         "Illumination = 100%\nSquint       = 7.0 Grad\n\n"},
        {"lit, axis at the sun", 280, 0, false, 0.0L,
         "Illumination = 0%\nSquint       = 7.0 Grad\n\n"},
        // At a pole the line of sight has no hour angle: no squint to print.
        {"lit, squint not computable", 280, 0, false, 0.5L, "Illumination = 50%\n\n", 361},
    };
    for (const auto& c : cases) {
        ElementSet set;
        set.name = "X";
        set.attitudeAa = c.aa;
        set.attitudeDa = c.da;
        Observation obs = sample();
        obs.subLongitudeDeg = 0;
        obs.subLatitudeDeg = 47.5L;
        obs.illumination = c.illumination;
        obs.squintDeg = c.squint;
        std::string out = printed(set, obs, {2000, 2, 29, 23}, 30, c.eclipsed);
        EXPECT_EQ(out.substr(0, out.find('\n')),
                  "Zelkora-Kompakt v1.3  29.2.2000 23:30 UTC     (c) Zelkora-Projekt, MIT-Lizenz")
            << c.what;
        const std::string lat = "SSP-Breite   = 47.50 Grad Nord\n";
        ASSERT_NE(out.find("SSP-L\x84nge    = 0.00 Grad Ost\n" + lat), std::string::npos) << c.what;
        EXPECT_EQ(out.substr(out.find(lat) + lat.size()), c.tail) << c.what;
    }
}

}  // namespace
