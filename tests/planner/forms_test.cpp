/*
 * Checks how plan rows and their single values turn into text. The helpers for times, azimuths,
 * elevations and short names are tried on their own, then whole rows go through the CSV, JSON,
 * iCalendar and table writers and the result is compared with literal text. Rows come from
 * passRow, and a test changes just the fields it is about before handing them on. The table has no
 * string form here, so it is printed through a ConsoleOut while standard output is captured; its
 * umlauts are therefore single code page 437 bytes in the expected strings.
 */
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

// The values sit close to rounding edges, so a wrong rounding shows in the expected texts: azimuth
// 359.96 must appear as 0.0, not 360.0, and elevation 45.25 as 45.2 in the CSV. The TCA is the
// midpoint of the two times, so a pass of 600 s from 18:00:00 culminates at 18:05:00. Tests that
// need another kind of row overwrite kind afterwards.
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
    // Gives "Eklipse" in the illumination column of the CSV; crossesStop below gives the "ja"
    // under anschlag.
    row.sunlight.eclipsed = true;
    row.crossesStop = true;
    return row;
}

// Tracker seconds run ahead of Unix seconds by a fixed 25569 days: evening is day 43121.75 and its
// Unix time is day 17552.75.
TEST(PlannerTimes, SecondsAndTextsAgreeWithTheCalendar) {
    EXPECT_EQ(planner::parseUtcText("2018-01-21 18:00:00"), evening);
    EXPECT_EQ(planner::isoText(evening + 59), "2018-01-21T18:00:59Z");
    // Six hours after 18:00 is midnight, which must already carry the next day's date.
    EXPECT_EQ(planner::isoText(evening + 6 * 3600), "2018-01-22T00:00:00Z");
    // 1 January 1970 is Unix time 0; 21 January 2018 18:00 UTC is 1516557600.
    EXPECT_EQ(planner::unixSeconds(evening), 1516557600LL);
    // 2000 is divisible by 400 and so a leap year, although it is a century year. The last second
    // of 29 February must be directly followed by 1 March.
    EXPECT_EQ(planner::parseUtcText("2000-02-29 23:59:59"),
              planner::parseUtcText("2000-03-01 00:00:00").value() - 1);
    // One fault per text: a 29 February outside a leap year, hour 24, minute 60, a month of one
    // digit, a year before the accepted range, and a T in place of the blank. The last means that
    // isoText's output is not valid input here.
    for (const char* bad : {"2018-02-29 00:00:00", "2018-01-21 24:00:00", "2018-01-21 18:60:00",
                            "2018-1-21 18:00:00", "1979-12-31 23:59:59", "2018-01-21T18:00:00"})
        EXPECT_FALSE(planner::parseUtcText(bad).has_value()) << bad;
}

// The clock and the date with their leading zeros, at the day's and the year's ends.
TEST(PlannerTimes, ClockAndDateKeepTheirLeadingZeros) {
    struct Case {
        const char* moment;
        const char* clock;
        const char* clockShort;
        const char* date;
        const char* dateShort;
    };
    // Passing false drops the last part of the clock (seconds) or the first-to-go part of the date
    // (the year), never the leading zeros. The last two moments are one second apart, so every
    // part of the date changes between them.
    for (const Case& c :
         {Case{"2018-01-21 18:00:00", "18:00:00", "18:00", "21.01.2018", "21.01"},
          Case{"2018-01-02 03:04:05", "03:04:05", "03:04", "02.01.2018", "02.01"},
          Case{"1999-12-31 23:59:59", "23:59:59", "23:59", "31.12.1999", "31.12"},
          Case{"2000-01-01 00:00:00", "00:00:00", "00:00", "01.01.2000", "01.01"}}) {
        const tracker::UtcSecond second = planner::parseUtcText(c.moment).value();
        EXPECT_EQ(planner::clockText(second), c.clock);
        EXPECT_EQ(planner::clockText(second, false), c.clockShort);
        EXPECT_EQ(planner::dateText(second), c.date);
        EXPECT_EQ(planner::dateText(second, false), c.dateShort);
    }
}

TEST(PlannerFields, AzimuthsShowFromZeroUpToButNot360) {
    struct Case {
        long double azimuthDeg;
        int decimals;
        long double shown;
    };
    // Wrapping to the circle has to hold after rounding as well as before: 359.96 rounds to 360.0
    // at one decimal and must become 0, while 359.94 stays 359.9. With no decimals 359.5 already
    // reaches 360. A negative azimuth wraps upwards, -0.3 to 359.7.
    for (const Case& c : {Case{359.96L, 1, 0}, Case{359.94L, 1, 359.9L}, Case{359.5L, 0, 0},
                          Case{0.04L, 1, 0}, Case{-0.3L, 1, 359.7L}, Case{180.04L, 1, 180.0L}})
        EXPECT_NEAR(planner::shownAzimuthDeg(c.azimuthDeg, c.decimals), c.shown, 1e-12L)
            << static_cast<double>(c.azimuthDeg);
}

// RFC 4180: a field with a comma or a quote goes in quotes, its quotes doubled.
// The Doppler column stands last, empty without a downlink.
TEST(PlannerForms, CsvQuotesANameThatNeedsItAndEndsRecordsWithCrLf) {
    // Without parentheses the short name equals the full name, so the quoted form A,"B" is
    // expected in both satellit and kurzname.
    std::vector<PlanRow> rows = {passRow("A,\"B\"", evening, evening + 600),
                                 passRow("AO-7", evening, evening + 600)};
    // Set on the second row alone: the first record must still end with the comma before its empty
    // last field, so that both have the same number of fields.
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

// The three durations cover the forms of the column: 3599 s is 59:59, 999 minutes is the longest
// shown as 999:00, and 1200 minutes turns into 20h.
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
        // A single-byte encoding makes line.size() below equal to the number of columns; in UTF-8
        // an umlaut would count twice.
        platform::ConsoleOut out(1, platform::ConsoleEncoding::Cp437);
        planner::printTable(rows, span, out);
        // Must come before the capture is read, so that text still held by out is part of it.
        out.flush();
    }
    const std::string text = testing::internal::GetCapturedStdout();
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        EXPECT_LE(line.size(), 80u) << line;
        lines.push_back(line);
    }
    // Four lines precede the rows and three follow them. This is an ASSERT because the checks
    // below index lines[4] to lines[7], one per row.
    ASSERT_EQ(lines.size(), 4u + rows.size() + 3u);
    // mm:ss up to 999 minutes, whole hours beyond.
    EXPECT_NE(lines[4].find(" 59:59 "), std::string::npos) << "[" << lines[4] << "]";
    EXPECT_NE(lines[5].find(" 999:00 "), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(" 20h "), std::string::npos) << lines[6];
    // The byte 0x81 is ü in code page 437. The literal is split after it because a hex escape
    // takes in every hex digit that follows, and the b and e of "ber" are such digits.
    EXPECT_EQ(lines[7],
              "A NAME OF TH kein Durchgang \x81"
              "ber -12.5 Grad Elevation");
}

}  // namespace

namespace {

// Returns the raw bytes the table writes, still in code page 437, so callers compare with escapes
// and not with UTF-8 letters.
std::string tableOf(const std::vector<PlanRow>& rows, const planner::PlanSpan& span,
                    planner::TableTitle title = planner::TableTitle::Window) {
    testing::internal::CaptureStdout();
    {
        platform::ConsoleOut out(1, platform::ConsoleEncoding::Cp437);
        planner::printTable(rows, span, out, title);
        out.flush();
    }
    return testing::internal::GetCapturedStdout();
}

// The lines of an iCalendar text that start with `name` and a colon.
std::vector<std::string> icsProperties(const std::string& ics, const std::string& name) {
    std::vector<std::string> found;
    std::istringstream in(ics);
    for (std::string line; std::getline(in, line);) {
        // Calendar lines end in CR LF and getline removes just the LF; a CR left over would spoil
        // every comparison.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The colon must follow the name directly, so a property with parameters (name, semicolon)
        // is not found. Values come back in the order of the text, which lets a test match them to
        // its rows by index.
        if (line.starts_with(name + ":"))
            found.push_back(line.substr(name.size() + 1));
    }
    return found;
}

}  // namespace

// The names operators use: the part in parentheses where there is one.
TEST(PlannerNames, TheShortNameIsThePartInParenthesesElseTheName) {
    struct Case {
        const char* stored;
        const char* shown;
    };
    // The first closed pair counts, so A(B)(C) gives B, and blanks inside it are trimmed. An
    // empty, blank or unclosed pair falls back to the whole name, so a named satellite never shows
    // as nothing.
    for (const Case& c :
         {Case{"SAUDISAT1C(SO-50)", "SO-50"}, Case{"FUNCUBE-1(AO-73)", "AO-73"},
          Case{"UOSAT2(UO-11)", "UO-11"}, Case{"ISS (ZARYA)", "ZARYA"},
          Case{"ISS( ZARYA )", "ZARYA"}, Case{"MOLNIYA1-29", "MOLNIYA1-29"}, Case{"X()", "X()"},
          Case{"X(  )", "X(  )"}, Case{"A(B", "A(B"}, Case{"A(B)(C)", "B"}, Case{"", ""}})
        EXPECT_EQ(planner::shortName(c.stored), c.shown) << c.stored;

    // The table shows it, cut to its 12 columns; CSV and JSON carry both.
    std::vector<PlanRow> rows = {passRow("SAUDISAT1C(SO-50)", evening, evening + 600),
                                 passRow("X(A NAME OF FOURTEEN)", evening, evening + 600)};
    planner::PlanSpan span;
    span.startSecond = evening;
    const std::string table = tableOf(rows, span);
    // The name is padded to 12 columns and one blank follows: SO-50 takes 5, so 8 blanks stand
    // before the date.
    EXPECT_NE(table.find("\nSO-50        21.01 "), std::string::npos) << table;
    EXPECT_NE(table.find("\nA NAME OF FO 21.01 "), std::string::npos) << table;
    const std::string csv = planner::csvText({rows[0]});
    EXPECT_NE(csv.find("\r\n3,SAUDISAT1C(SO-50),SO-50,2018-01-21T18:00:00Z,"), std::string::npos)
        << csv;
    const std::string json = planner::jsonText({rows[0]});
    EXPECT_NE(json.find("\"satellit\": \"SAUDISAT1C(SO-50)\",\n    \"kurzname\": \"SO-50\",\n"),
              std::string::npos)
        << json;
}

// Escape and DEL bytes of a name reach no form: each shows as "?".
TEST(PlannerNames, ControlCharactersOfANameShowAsQuestionMarksInEveryForm) {
    // Holds ESC, BEL and DEL, the last inside the parentheses so that the short name is affected
    // too. The semicolon also exercises the calendar's own escaping.
    const std::string name = "EVIL\x1b]0;x\x07(A\x7f)";
    std::vector<PlanRow> rows = {passRow(name, evening, evening + 600)};
    planner::PlanSpan span;
    span.startSecond = evening;
    rows[0].identity = planner::PassIdentity{123456, 1, false};
    const std::string csv = planner::csvText(rows);
    EXPECT_NE(csv.find(",EVIL?]0;x?(A?),A?,"), std::string::npos) << csv;
    EXPECT_NE(planner::jsonText(rows).find("\"EVIL?]0;x?(A?)\""), std::string::npos);
    const std::string ics = planner::icsText(rows, evening);
    // RFC 5545 writes the semicolon of a text as "\;".
    EXPECT_EQ(icsProperties(ics, "SUMMARY"), std::vector<std::string>{"EVIL?]0\\;x?(A?) 45°"});
    const std::string table = tableOf(rows, span);
    EXPECT_NE(table.find("\nA?           21.01"), std::string::npos) << table;
    for (const std::string* text : {&csv, &ics, &table})
        for (char c : *text) {
            // Where char is signed, bytes from 128 up are negative and would fail the comparison
            // with 32, such as those of the degree sign in the calendar text.
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE((byte >= 32 && byte != 127) || c == '\r' || c == '\n') << int(byte);
        }
}

// The minimum elevation as it was given, one decimal at least.
TEST(PlannerNames, TheMinimumElevationShowsAsGiven) {
    struct Case {
        long double degrees;
        const char* shown;
    };
    // No digits may be lost or invented: 45.123456 keeps all six decimals, 0.1 shows no binary
    // tail, and whole numbers gain a ".0".
    for (const Case& c : {Case{29.25L, "29.25"}, Case{0, "0.0"}, Case{10, "10.0"},
                          Case{-12.5L, "-12.5"}, Case{0.1L, "0.1"}, Case{45.123456L, "45.123456"},
                          Case{-0.05L, "-0.05"}, Case{90, "90.0"}})
        EXPECT_EQ(planner::elevationText(c.degrees), c.shown) << c.shown;
    PlanRow never = passRow("MSG-3", evening, evening);
    never.kind = RowKind::NeverRises;
    planner::PlanSpan span;
    span.startSecond = evening;
    span.minElevationDeg = 29.25L;
    // The span's length is not set here, so the "24 Stunden" in the title is PlanSpan's default.
    const std::string table = tableOf({never}, span);
    EXPECT_TRUE(
        table.starts_with("Durchg\x84nge ab 21.01.2018 18:00:00 UTC, 24 Stunden, ab "
                          "29.25 Grad Elevation\n"))
        << table;
    EXPECT_NE(table.find("\nMSG-3        kein Durchgang \x81"
                         "ber 29.25 Grad Elevation\n"),
              std::string::npos)
        << table;
}

// Each UID names its set's name without loss and its pass by the orbit at
// the AOS and its place in it.
TEST(PlannerCalendar, UidsOfDifferentNamesNeverCollide) {
    // Names that would fall together if each unusual character were replaced by one common sign:
    // the four spellings of ISS ZARYA, and bytes above 127 beside a plain question mark.
    const std::vector<std::string> names = {"ISS(ZARYA)", "ISS-ZARYA", "ISS ZARYA", "ISS_ZARYA",
                                            "\x8e\x99",   "\x9a\x99",  "\x8e",      "?"};
    std::vector<PlanRow> rows;
    for (const std::string& name : names) {
        rows.push_back(passRow(name, evening, evening + 600));
        rows.back().identity = planner::PassIdentity{9575, 1, false};
    }
    PlanRow second = rows[0];
    second.identity = planner::PassIdentity{9575, 2, false};
    rows.push_back(second);
    PlanRow atLos = rows[0];
    // Set name, orbit and place equal those of rows[0]; the flag in the identity is all that
    // separates the UIDs, as the "u" after the place.
    atLos.pass.aos.reset();
    atLos.identity = planner::PassIdentity{9575, 1, true};
    rows.push_back(atLos);
    // An orbit number below 0 (a moment before the epoch's revolution) beside
    // a name that ends in "-".
    for (const auto& [name, orbit] : {std::pair<std::string, int>{"A", -5}, {"A-", 5}}) {
        // If the hyphen of a name were copied as it is, both would read "A--5-1": A with orbit -5,
        // and A- with orbit 5. Written as _2D, as in uids[1], it cannot be taken for the
        // separator.
        rows.push_back(passRow(name, evening, evening + 600));
        rows.back().identity = planner::PassIdentity{orbit, 1, false};
    }
    // One UID per row in row order, so uids[8] is the second pass of the orbit and uids[9] the row
    // without an AOS.
    const std::vector<std::string> uids = icsProperties(planner::icsText(rows, evening), "UID");
    ASSERT_EQ(uids.size(), rows.size());
    for (std::size_t i = 0; i < uids.size(); ++i)
        for (std::size_t j = i + 1; j < uids.size(); ++j) EXPECT_NE(uids[i], uids[j]) << uids[i];
    EXPECT_EQ(uids[0], "zelplan-ISS_28ZARYA_29-9575-1@zelkora");
    EXPECT_EQ(uids[1], "zelplan-ISS_2DZARYA-9575-1@zelkora");
    EXPECT_EQ(uids[4], "zelplan-_8E_99-9575-1@zelkora");
    EXPECT_EQ(uids[8], "zelplan-ISS_28ZARYA_29-9575-2@zelkora");
    EXPECT_EQ(uids[9], "zelplan-ISS_28ZARYA_29-9575-1u@zelkora");
}

// --jetzt: per slot the pass under way and the next one, in the plan's order.
TEST(PlannerNow, ThePassUnderWayAndTheNextOfEachSlot) {
    // An empty aos gives a row whose AOS is unknown: its times are put 25 hours back and the AOS
    // is then removed.
    auto pass = [](int slot, std::optional<tracker::UtcSecond> aos) {
        const tracker::UtcSecond first = aos.value_or(evening - 90000);
        PlanRow row = passRow("S", first, first + 600);
        row.slot = slot;
        if (!aos)
            row.pass.aos.reset();
        return row;
    };
    PlanRow always = pass(4, std::nullopt);
    always.kind = RowKind::NeverSets;
    PlanRow never = pass(5, std::nullopt);
    never.kind = RowKind::NeverRises;
    const std::vector<PlanRow> rows = {
        pass(2, std::nullopt),    // under way since before the followed span
        pass(1, evening - 300),   // under way
        pass(3, evening),         // rises at the start: under way
        pass(1, evening + 3000),  // next of slot 1
        pass(3, evening + 4000),  // next of slot 3
        pass(2, evening + 5000),  // next of slot 2
        pass(1, evening + 9000),  // later: not shown
        pass(3, evening + 9500),  // later: not shown
        always,
        never,
    };
    // Slot 1 keeps -300 and 3000 and loses 9000. In slot 3 the pass that rises exactly at the
    // moment counts as under way, so 4000 is still its next one and just 9500 goes. Slots 4 and 5
    // keep their rows though they have no rise to show.
    const std::vector<PlanRow> now = planner::nowRows(rows, evening);
    std::vector<std::pair<int, long long>> shown;
    for (const PlanRow& row : now)
        shown.emplace_back(row.slot, row.pass.aos ? row.pass.aos->second - evening : -1);
    const std::vector<std::pair<int, long long>> expected = {
        {2, -1}, {1, -300}, {3, 0}, {1, 3000}, {3, 4000}, {2, 5000}, {4, -1}, {5, -1}};
    EXPECT_EQ(shown, expected);
    planner::PlanSpan span;
    span.startSecond = evening;
    // This title names a moment and no length of time. Its literal is split after \x84 because the
    // c of "chste" is a hex digit.
    EXPECT_TRUE(tableOf(now, span, planner::TableTitle::Now)
                    .starts_with("Laufende und n\x84"
                                 "chste Durchg\x84nge, 21.01.2018 18:00:00 UTC, ab 0.0 Grad "
                                 "Elevation\n"));
}
