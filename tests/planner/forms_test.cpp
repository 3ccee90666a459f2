#include "planner/forms.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "planner/fields.hpp"
#include "planner/times.hpp"

namespace {

using planner::PlanRow;
using planner::RowKind;

// 21 January 2018 18:00:00 UTC, worked out by hand: day number
// 365 * 118 + 30 + 21 = 43121, plus 0.75 of a day.
constexpr tracker::UtcSecond evening = 43121LL * 86400 + 18 * 3600;

PlanRow passRow(const std::string& name, tracker::UtcSecond aos, tracker::UtcSecond los) {
    PlanRow row;
    row.slot = 3;
    row.satelliteName = name;
    row.kind = RowKind::Pass;
    row.pass.aos = tracker::TrackPoint{aos, 359.96L, 0.01L};
    row.pass.tca = tracker::TrackPoint{(aos + los) / 2, 90.04L, 45.25L};
    row.pass.los = tracker::TrackPoint{los, 180.04L, 0.3L};
    row.pass.firstSecond = aos;
    row.pass.lastSecond = los;
    row.orbitNumber = 123456;
    row.sunlight.eclipsed = true;
    row.crossesStop = true;
    return row;
}

TEST(PlannerTimes, SecondsAndTextsAgreeWithTheCalendar) {
    EXPECT_EQ(planner::parseUtcText("2018-01-21 18:00:00"), evening);
    EXPECT_EQ(planner::isoText(evening + 59), "2018-01-21T18:00:59Z");
    EXPECT_EQ(planner::isoText(evening + 6 * 3600), "2018-01-22T00:00:00Z");
    // 1 January 1970 is Unix time 0; 21 January 2018 18:00 UTC is 1516557600.
    EXPECT_EQ(planner::unixSeconds(evening), 1516557600LL);
    EXPECT_EQ(planner::parseUtcText("2000-02-29 23:59:59"),
              planner::parseUtcText("2000-03-01 00:00:00").value() - 1);
    for (const char* bad : {"2018-02-29 00:00:00", "2018-01-21 24:00:00", "2018-01-21 18:60:00",
                            "2018-1-21 18:00:00", "1979-12-31 23:59:59", "2018-01-21T18:00:00"})
        EXPECT_FALSE(planner::parseUtcText(bad).has_value()) << bad;
}

TEST(PlannerFields, AzimuthsShowFromZeroUpToButNot360) {
    struct Case {
        long double azimuthDeg;
        int decimals;
        long double shown;
    };
    for (const Case& c : {Case{359.96L, 1, 0}, Case{359.94L, 1, 359.9L}, Case{359.5L, 0, 0},
                          Case{0.04L, 1, 0}, Case{-0.3L, 1, 359.7L}, Case{180.04L, 1, 180.0L}})
        EXPECT_NEAR(planner::shownAzimuthDeg(c.azimuthDeg, c.decimals), c.shown, 1e-12L)
            << static_cast<double>(c.azimuthDeg);
}

// RFC 4180: a field with a comma or a quote goes in quotes, its quotes doubled.
// The Doppler column stands last, empty without a downlink.
TEST(PlannerForms, CsvQuotesANameThatNeedsItAndEndsRecordsWithCrLf) {
    std::vector<PlanRow> rows = {passRow("A,\"B\"", evening, evening + 600),
                                 passRow("AO-7", evening, evening + 600)};
    rows[1].dopplerMaxHz = -3312;
    EXPECT_EQ(
        planner::csvText(rows),
        "slot,satellit,kurzname,aufgang_utc,aufgang_az,hoechst_utc,hoechst_el,hoechst_az,"
        "untergang_utc,untergang_az,dauer_s,orbit,illumination,squint,anschlag,"
        "doppler_max_hz\r\n"
        "3,\"A,\"\"B\"\"\",\"A,\"\"B\"\"\",2018-01-21T18:00:00Z,0.0,2018-01-21T18:05:00Z,45.2,90.0,"
        "2018-01-21T18:10:00Z,180.0,600,123456,Eklipse,,ja,\r\n"
        "3,AO-7,AO-7,2018-01-21T18:00:00Z,0.0,2018-01-21T18:05:00Z,45.2,90.0,"
        "2018-01-21T18:10:00Z,180.0,600,123456,Eklipse,,ja,-3312\r\n");
}

TEST(PlannerForms, TheTableStaysWithin80ColumnsForLongNamesAndPasses) {
    std::vector<PlanRow> rows = {
        passRow("A NAME OF THIRTY CHARACTERS...", evening, evening + 59 * 60 + 59),
        passRow("LONG", evening, evening + 999 * 60),
        passRow("LONGER", evening, evening + 1200 * 60)};
    PlanRow never = rows[0];
    never.kind = RowKind::NeverRises;
    rows.push_back(never);
    planner::PlanSpan span;
    span.startSecond = evening;
    span.minElevationDeg = -12.5L;
    testing::internal::CaptureStdout();
    {
        platform::ConsoleOut out(1, platform::ConsoleEncoding::Cp437);
        planner::printTable(rows, span, out);
        out.flush();
    }
    const std::string text = testing::internal::GetCapturedStdout();
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 4u + rows.size() + 3u);
    // mm:ss up to 999 minutes, whole hours beyond.
    EXPECT_NE(lines[4].find(" 59:59 "), std::string::npos) << "[" << lines[4] << "]";
    EXPECT_NE(lines[5].find(" 999:00 "), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(" 20h "), std::string::npos) << lines[6];
    EXPECT_EQ(lines[7],
              "A NAME OF TH kein Durchgang \x81"
              "ber -12.5 Grad Elevation");
}

}  // namespace
