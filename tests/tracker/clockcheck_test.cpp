// The line that says the station's ZEITZONE does not fit the machine's clock.
#include "tracker/station/clockcheck.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(ClockZone, OffsetTexts) {
    struct Case {
        long seconds;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "UTC+0"},          {3600, "UTC+1"},     {7200, "UTC+2"},      {-18000, "UTC-5"},
        {19800, "UTC+5:30"},   {20700, "UTC+5:45"}, {-12600, "UTC-3:30"}, {-1800, "UTC-0:30"},
        {3208, "UTC+0:53:28"}, {50400, "UTC+14"},   {-39600, "UTC-11"},
    };
    for (const auto& c : cases) EXPECT_EQ(tracker::utcOffsetText(c.seconds), c.text) << c.seconds;
}

// ZEITZONE is what the local clock needs added to give UTC, so a clock on
// UTC+1 fits ZEITZONE -1, one on UTC-5 fits ZEITZONE 5.
TEST(ClockZone, LinesForStationAndMachine) {
    struct Case {
        int zone;
        long offsetSeconds;
        std::optional<std::string> line;
    };
    const std::string head = ", die Uhr dieses Rechners geht nach ";
    const std::vector<Case> cases = {
        {0, 0, std::nullopt},
        {-1, 3600, std::nullopt},
        {-2, 7200, std::nullopt},
        {5, -18000, std::nullopt},
        // The first run on a machine on UTC with the old default -1.
        {-1, 0,
         "ZEITZONE -1, die Uhr dieses Rechners geht nach UTC+0: ZEITZONE 0 eintragen oder mit "
         "TZ=UTC starten"},
        // ZEITZONE 0 on a machine on German time: either fits.
        {0, 3600, "ZEITZONE 0" + head + "UTC+1: ZEITZONE -1 eintragen oder mit TZ=UTC starten"},
        {0, 7200, "ZEITZONE 0" + head + "UTC+2: ZEITZONE -2 eintragen oder mit TZ=UTC starten"},
        // The winter's -1 in summer: TZ=UTC alone would not fit -1.
        {-1, 7200,
         "ZEITZONE -1" + head +
             "UTC+2: ZEITZONE -2 eintragen oder ZEITZONE 0 eintragen und mit TZ=UTC starten"},
        {-1, -18000,
         "ZEITZONE -1" + head +
             "UTC-5: ZEITZONE 5 eintragen oder ZEITZONE 0 eintragen und mit TZ=UTC starten"},
        {1, 3600,
         "ZEITZONE 1" + head +
             "UTC+1: ZEITZONE -1 eintragen oder ZEITZONE 0 eintragen und mit TZ=UTC starten"},
        // Half hours cannot be written as ZEITZONE.
        {0, 19800, "ZEITZONE 0" + head + "UTC+5:30: mit TZ=UTC starten"},
        {-5, 19800, "ZEITZONE -5" + head + "UTC+5:30: ZEITZONE 0 eintragen und mit TZ=UTC starten"},
        {3, -12600, "ZEITZONE 3" + head + "UTC-3:30: ZEITZONE 0 eintragen und mit TZ=UTC starten"},
        {40000, 0, "ZEITZONE 40000" + head + "UTC+0: ZEITZONE 0 eintragen oder mit TZ=UTC starten"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tracker::clockZoneMismatch(c.zone, c.offsetSeconds), c.line)
            << c.zone << " " << c.offsetSeconds;
    }
}

TEST(ClockZone, NothingWithoutASink) {
    tracker::Station station;
    station.timeZoneHours = 99;  // fits no clock
    tracker::warnOfClockZone(station, {});
    std::vector<std::string> heard;
    tracker::warnOfClockZone(station, [&heard](std::string_view l) { heard.emplace_back(l); });
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].rfind("ZEITZONE 99, die Uhr dieses Rechners geht nach UTC", 0), 0u);
}

}  // namespace
