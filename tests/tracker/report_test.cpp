// How the position report prints what was computed.
#include "tracker/report.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tracker/model/calendar.hpp"
#include "tracker/station/loading.hpp"

namespace {

using tracker::ElementSet;
using tracker::Observation;
using tracker::Sunlight;
using tracker::UtcDate;

std::string printed(const ElementSet& set, const Observation& obs, const UtcDate& utc, int minute,
                    const Sunlight& sunlight) {
    testsupport::TempDir dir;
    int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    {
        platform::ConsoleOut out(fd, platform::ConsoleEncoding::Cp437);
        tracker::printReportLines(set, obs, utc, minute, sunlight, out);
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
    return obs;
}

TEST(ReportLines, NumbersSignsAndUnits) {
    ElementSet set;
    set.name = "AO-13";
    set.attitude = tracker::SpinAxis{1, 0};
    std::string out = printed(set, sample(), {1991, 2, 22, 6}, 5, {false, 0.125L, 7});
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
        Sunlight sunlight;
        std::string tail;  // after the SSP-Breite line
    };
    const std::vector<Case> cases = {
        {"eclipse", {true, std::nullopt, std::nullopt}, "Illumination = Eklipse\n\n"},
        {"lit, no attitude", {false, std::nullopt, std::nullopt}, "\n"},
        {"lit", {false, 0.375L, 7}, "Illumination = 38%\nSquint       = 7.0 Grad\n\n"},
        {"lit, fully", {false, 1.0L, 7}, "Illumination = 100%\nSquint       = 7.0 Grad\n\n"},
        {"lit, axis at the sun",
         {false, 0.0L, 7},
         "Illumination = 0%\nSquint       = 7.0 Grad\n\n"},
        // At a pole the line of sight has no hour angle: no squint to print.
        {"lit, squint not computable", {false, 0.5L, std::nullopt}, "Illumination = 50%\n\n"},
    };
    for (const auto& c : cases) {
        ElementSet set;
        set.name = "X";
        Observation obs = sample();
        obs.subLongitudeDeg = 0;
        obs.subLatitudeDeg = 47.5L;
        std::string out = printed(set, obs, {2000, 2, 29, 23}, 30, c.sunlight);
        EXPECT_EQ(out.substr(0, out.find('\n')),
                  "Zelkora-Kompakt v1.3  29.2.2000 23:30 UTC     (c) Zelkora-Projekt, MIT-Lizenz")
            << c.what;
        const std::string lat = "SSP-Breite   = 47.50 Grad Nord\n";
        ASSERT_NE(out.find("SSP-L\x84nge    = 0.00 Grad Ost\n" + lat), std::string::npos) << c.what;
        EXPECT_EQ(out.substr(out.find(lat) + lat.size()), c.tail) << c.what;
    }
}

// Which sunlight lines the report asks for. At 1 January 1991 0:00 UTC the sun
// stands at right ascension 280.94, declination -23.06 with the Greenwich
// sidereal angle at 100.14 (the almanac values of the sun tests), so it is
// overhead at 179.2 W, 23.06 S, and the point opposite it lies at 0.8 E, 23.06 N.
TEST(Sunlight, EclipseAttitudeAndSquintDecideTheLines) {
    const tracker::Station station;  // 53.5 N, clock on UTC+1
    const tracker::ClockReading clock =
        tracker::clockReadingFrom({.year = 1991, .month = 1, .day = 1, .hour = 1});
    const tracker::UtcMoment now = tracker::utcMoment(clock, station.timeZoneHours);
    Observation obs = sample();
    obs.radiusEr = 2;
    // A line of sight 30 degrees up in the south-east: 8.30 degrees north of the equator.
    obs.lineOfSight = {120, 30};
    ElementSet none;
    // The spin axis on the celestial north pole, where its right ascension does not matter.
    ElementSet towardsPole;
    towardsPole.attitude = tracker::SpinAxis{0, 90};

    obs.subLongitudeDeg = 0.8L;
    obs.subLatitudeDeg = 23.06L;
    for (const ElementSet& set : {none, towardsPole}) {
        Sunlight light = tracker::computeSunlight(set, station, now, obs);
        EXPECT_TRUE(light.eclipsed);
        EXPECT_FALSE(light.illumination.has_value());
        EXPECT_FALSE(light.squintDeg.has_value());
    }

    obs.subLongitudeDeg = -179.2L;
    obs.subLatitudeDeg = -23.06L;
    Sunlight unlit = tracker::computeSunlight(none, station, now, obs);
    EXPECT_FALSE(unlit.eclipsed);
    EXPECT_FALSE(unlit.illumination.has_value());
    EXPECT_FALSE(unlit.squintDeg.has_value());

    Sunlight lit = tracker::computeSunlight(towardsPole, station, now, obs);
    EXPECT_FALSE(lit.eclipsed);
    // The sun 113.06 degrees from the pole: sin 113.06 = 0.9201.
    ASSERT_TRUE(lit.illumination.has_value());
    EXPECT_NEAR(*lit.illumination, 0.9201L, 1e-3L);
    // The squint is the line of sight's polar distance, 81.70, in whole degrees.
    EXPECT_EQ(lit.squintDeg, 82);

    tracker::Station pole;
    pole.latitudeDeg = 90;
    Sunlight atPole = tracker::computeSunlight(towardsPole, pole, now, obs);
    EXPECT_TRUE(atPole.illumination.has_value());
    EXPECT_FALSE(atPole.squintDeg.has_value());
}

}  // namespace

namespace {

// The stale-elements warning at its edge, judged by the age as the line shows
// it. The built-in set's epoch 91053.11379 is 22 February 1991, 2:43:51.5 UTC;
// the default station's clock runs an hour ahead of UTC. Ages by hand:
// 8 March 4:13 local is 3:13 UTC, 14 days and 0.0202 after the epoch (shows
// 14.0); 5:00 local, 14.0529 (14.1); 8 February 3:43 local, 14.0006 days
// before it (14.0); 2:30 local, 14.0513 before (14.1).
TEST(StaleWarning, IsJudgedByTheAgeAsItIsShown) {
    struct Case {
        int month, day, hour, minute;
        std::string heard;  // empty: no warning
    } cases[] = {
        {3, 8, 4, 13, ""},
        {3, 8, 5, 0,
         "Die Bahndaten von Velka Oscar 13 sind 14.1 Tage alt (mehr als 14): die Position ist "
         "ungenau."},
        {2, 8, 3, 43, ""},
        {2, 8, 2, 30,
         "Der Zeitpunkt liegt 14.1 Tage vor der Epoche der Bahndaten von Velka Oscar 13 (mehr als "
         "14): die Position ist ungenau."},
    };
    tracker::SatelliteTable table;
    tracker::installDefaultSet(table);
    const tracker::Station station;
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(nowhere, 0);
    platform::ConsoleOut out(nowhere, platform::ConsoleEncoding::Cp437);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.day) + "." + std::to_string(c.month) + " " +
                     std::to_string(c.hour) + ":" + std::to_string(c.minute));
        platform::LocalTime local;
        local.year = 1991;
        local.month = c.month;
        local.day = c.day;
        local.hour = c.hour;
        local.minute = c.minute;
        std::vector<std::string> heard;
        tracker::printReportAt(table, 1, station, tracker::clockReadingFrom(local), out,
                               [&heard](std::string_view line) { heard.emplace_back(line); });
        if (c.heard.empty())
            EXPECT_TRUE(heard.empty()) << heard.front();
        else
            EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
    ::close(nowhere);
}

}  // namespace
