// Following a satellite: the next rise against a plain second-by-second
// scan, the UTC time of a rise by hand, and the follow screen's rows.
#include "rotor/follow.hpp"

#include <gtest/gtest.h>

#include "tracker/model/calendar.hpp"
#include "tracker/model/orbit.hpp"
#include "tracker/station/loading.hpp"

namespace {

tracker::ClockReading clockAt(int year, int month, int day, int hour, int minute, int second) {
    return tracker::clockReadingFrom({.year = year,
                                      .month = month,
                                      .day = day,
                                      .hour = hour,
                                      .minute = minute,
                                      .second = second});
}

tracker::ElementSet builtInSet() {
    tracker::SatelliteTable table;
    tracker::installDefaultSet(table);
    return table.slots[1];
}

// A low, nearly circular orbit: many short passes a day.
tracker::ElementSet lowOrbit() {
    tracker::ElementSet set;
    set.name = "LEO";
    set.epoch = 91053.5L;
    set.inclinationDeg = 51.6L;
    set.raanDeg = 100;
    set.eccentricity = 0.0005L;
    set.argPerigeeDeg = 90;
    set.meanAnomalyDeg = 0;
    set.meanMotion = 15.5L;
    set.epochRev = 1000;
    return set;
}

// The other way: every second from the start, the first that is up after
// one that is not.
std::optional<long> scanForRise(const tracker::ElementSet& set, const tracker::Station& station,
                                long double start, long maxSeconds) {
    bool before = tracker::computePosition(set, station, start).elevationDeg >= 0;
    for (long k = 1; k <= maxSeconds; ++k) {
        bool up = tracker::computePosition(set, station, start + k / 86400.0L).elevationDeg >= 0;
        if (up && !before)
            return k;
        before = up;
    }
    return std::nullopt;
}

TEST(FindNextRise, AgreesWithAScanOfEverySecond) {
    const tracker::Station station;  // 10 E, 53.5 N, clock on UTC+1
    struct Case {
        const char* name;
        tracker::ElementSet set;
        tracker::ClockReading clock;
    };
    const Case cases[] = {
        {"built-in set, morning", builtInSet(), clockAt(1991, 2, 22, 6, 0, 0)},
        {"built-in set, while up", builtInSet(), clockAt(1991, 2, 22, 12, 0, 0)},
        {"low orbit", lowOrbit(), clockAt(1991, 2, 22, 12, 0, 0)},
        {"low orbit, later", lowOrbit(), clockAt(1991, 2, 23, 3, 17, 42)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long double start = tracker::dayNumber(c.clock, station.timeZoneHours);
        std::optional<long> expected = scanForRise(c.set, station, start, rotor::riseSearchSeconds);
        ASSERT_TRUE(expected.has_value());
        std::optional<rotor::Rise> rise = rotor::findNextRise(c.set, station, start);
        ASSERT_TRUE(rise.has_value());
        EXPECT_EQ(rise->secondsAhead, *expected);
        const long double at = start + *expected / 86400.0L;
        EXPECT_EQ(rise->azimuthDeg, tracker::computePosition(c.set, station, at).azimuthDeg);
    }
}

TEST(FindNextRise, NoneWithinTheSearch) {
    // A geostationary satellite stays below the horizon of a station beyond
    // about 81 degrees of latitude (the ring at 6.6 Earth radii).
    tracker::ElementSet geo = lowOrbit();
    geo.inclinationDeg = 0;
    geo.meanMotion = 1.0027L;
    tracker::Station north;
    north.latitudeDeg = 85;
    const long double start = tracker::dayNumber(clockAt(1991, 2, 22, 12, 0, 0), -1);
    EXPECT_FALSE(rotor::findNextRise(geo, north, start).has_value());

    // A rise beyond the searched time is none either.
    const tracker::Station station;
    std::optional<long> expected = scanForRise(lowOrbit(), station, start, 48L * 3600);
    ASSERT_TRUE(expected.has_value());
    EXPECT_FALSE(rotor::findNextRise(lowOrbit(), station, start, *expected - 1).has_value());
    EXPECT_TRUE(rotor::findNextRise(lowOrbit(), station, start, *expected).has_value());
}

TEST(UtcTimeText, ClockPlusZonePlusSeconds) {
    struct Case {
        tracker::ClockReading clock;
        int zone;
        long ahead;
        const char* text;
    };
    const Case cases[] = {
        // 12:00 on UTC+1 is 11:00 UTC; 13 h 5 s later is past midnight.
        {clockAt(1991, 2, 22, 12, 0, 0), -1, 13 * 3600 + 5, "23.2.1991 00:00:05 UTC"},
        {clockAt(1991, 2, 28, 23, 59, 59), 0, 1, "1.3.1991 00:00:00 UTC"},
        {clockAt(1992, 2, 28, 23, 59, 59), 0, 1, "29.2.1992 00:00:00 UTC"},
        {clockAt(2026, 12, 31, 22, 30, 0), 2, 48 * 3600, "3.1.2027 00:30:00 UTC"},
        // 5:00 on UTC+10 is 19:00 UTC the day before, the leap day of 2000.
        {clockAt(2000, 3, 1, 5, 0, 0), -10, 0, "29.2.2000 19:00:00 UTC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rotor::utcTimeText(c.clock, c.zone, c.ahead), c.text);
    }
}

TEST(FollowTexts, RowsForUpDownAndNoRise) {
    rotor::FollowView view;
    view.name = "AO-13";
    view.obs.azimuthDeg = 123.4L;
    view.obs.elevationDeg = -5.2L;
    view.obs.rangeKm = 12345;
    view.rise = rotor::Rise{60, 98.7L};
    view.riseTime = "22.2.1991 13:45:07 UTC";
    auto texts = rotor::followTexts(view);
    ASSERT_EQ(texts.size(), 3u);
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    EXPECT_EQ(texts[0].row, 13);
    EXPECT_EQ(texts[0].column, 2);
    EXPECT_EQ(trimmed(texts[0].text), "Satellit AO-13");
    EXPECT_EQ(trimmed(texts[1].text),
              "Azimut 123.4 Grad  Elevation -5.2 Grad  Entfernung 12345 km");
    EXPECT_EQ(trimmed(texts[2].text), "Aufgang 22.2.1991 13:45:07 UTC bei Azimut 98.7 Grad");
    EXPECT_EQ(texts[2].text.size(), 78u);  // the whole row, so nothing old stays behind

    view.rise.reset();
    EXPECT_EQ(trimmed(rotor::followTexts(view)[2].text), "kein Aufgang in 48 Stunden");

    view.obs.elevationDeg = 0;  // 0.0 counts as up
    view.turningRound = true;
    EXPECT_EQ(trimmed(rotor::followTexts(view)[2].text),
              "Der Rotor dreht um: der Satellit kreuzt den Anschlag.");
}

}  // namespace
