// Following a satellite: the UTC time of a rise by hand, and the follow
// screen's rows. (The rise itself is checked against zelplan in
// tests/programs.)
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

    view.up = true;
    view.turningRound = true;
    EXPECT_EQ(trimmed(rotor::followTexts(view)[2].text),
              "Der Rotor dreht um: der Satellit kreuzt den Anschlag.");
}

}  // namespace
