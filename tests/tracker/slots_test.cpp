// The station file's SLOTS line: which data set files the tracker loads, and
// in which slots, when the user names them.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"
#include "tracker/station/loading.hpp"

namespace {

using testsupport::TempDir;

// Makes one data set from the fixture by swapping its first "TEST-57" (7 characters) for the name
// and its first "0.7128" (6 characters) for the eccentricity. The fixture must hold both texts:
// otherwise find gives npos and replace throws std::out_of_range.
std::string dataSet(const std::string& name, const std::string& eccentricity = "0.7128") {
    std::string text =
        testsupport::readFile(testsupport::sourcePath("tests/fixtures/tracker/test57.sat"));
    text.replace(text.find("TEST-57"), 7, name);
    text.replace(text.find("0.7128"), 6, eccentricity);
    return text;
}

// The files of a converted bulletin as bahnkonv names them, a broken one,
// a second file of AO-7 and nine more, SAT0 to SAT8.
void writeStationFolder(const TempDir& dir) {
    // The stems of these four are the first three and the last five characters of the name:
    // OSCAR7(AO-7) gives OSC and AO-7), hence OSCAO-7). So the file name differs from the
    // satellite name, and a case can choose by either.
    dir.write("OSCAO-7).SAT", dataSet("OSCAR7(AO-7)"));
    dir.write("SAUO-50).SAT", dataSet("SAUDISAT1C(SO-50)"));
    dir.write("ISSARYA).SAT", dataSet("ISS(ZARYA)"));
    dir.write("JASO-29).SAT", dataSet("JAS-2(FO-29)"));
    // An eccentricity of 1.0000 lies just past the allowed range (0 to below 1), so BROKEN.SAT and
    // BRO2.SAT are found by name but do not load.
    dir.write("BROKEN.SAT", dataSet("BROKEN(BR-1)", "1.0000"));
    dir.write("BRO2.SAT", dataSet("BROKEN2(BR-2)", "1.0000"));
    // This one loads and answers to BR-2 with its whole name, while BRO2.SAT answers to it with
    // the part in brackets.
    dir.write("BR2COPY.SAT", dataSet("BR-2"));
    // With AO-7 these make ten loadable files, one more than the nine slots, as the case of more
    // than nine names needs.
    for (int i = 0; i < 9; ++i) {
        const std::string stem = "SAT" + std::to_string(i);
        dir.write(stem + ".SAT", dataSet(stem));
    }
}

std::vector<std::string> slotNames(const tracker::SatelliteTable& table) {
    std::vector<std::string> names;
    // Slots count from 1: the loop includes slotCount and leaves slots[0] out.
    for (int slot = 1; slot <= table.slotCount; ++slot)
        names.push_back(table.slots[static_cast<std::size_t>(slot)].name);
    return names;
}

// The machine's clock on UTC, so that the station's ZEITZONE 0 fits it and
// the clock line stays out of these cases.
void clockOnUtc() {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
}

// True when the directory lists `first` before `second`.
bool listedBefore(const TempDir& dir, const std::string& first, const std::string& second) {
    DIR* d = ::opendir(dir.path().c_str());
    std::string seen;
    // readdir gives the entries in the file system's own order, unsorted, and the loop stops at
    // the first of the two names. If neither turns up, seen stays empty and the answer is false.
    while (dirent* e = ::readdir(d)) {
        if (e->d_name == first || e->d_name == second) {
            seen = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return seen == first;
}

TEST(SlotList, StationFilesWithAndWithoutSlots) {
    clockOnUtc();
    const std::string head = "LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n";
    // The literal is split behind \x81 and \xE1 because a hex escape takes in all hex digits that
    // follow: the b of "bergangen" and the e of "erhalb" would become part of the number.
    const std::string passedOver =
        "Datei BRO2.SAT \x81"
        "bergangen: Zeile 5 (ECCENTRICITY:) au\xE1"
        "erhalb des Bereichs: \"1.0000\" (erlaubt: 0 bis unter 1)";
    const std::string noSlotsNamed =
        "SAT.DAT: SLOTS nennt keinen Satelliten; es gilt die Reihenfolge des Verzeichnisses.";
    struct Case {
        const char* what;
        std::string slotLines;  // after the first three lines
        // When true, names stays unused and the expected slots come from a plain loading of the
        // same folder, as the directory's order is not known beforehand.
        bool directoryOrder;    // loaded as without SLOTS, warnings included
        std::vector<std::string> names;
        std::vector<std::string> heard;  // with directoryOrder: said before the plain loading's
    };
    // In the case of more than nine, NONE takes no slot, AO-7 and SAT0 to SAT7 fill slots 1 to 9,
    // and two names are left: the line names SAT8 and counts SO-50 as the "1 weitere". In the case
    // of the same satellite twice, ao-7 and oscao-7).sat lead to the file already in slot 1, so
    // both are reported and SO-50 still gets slot 2.
    const std::vector<Case> cases = {
        {"no SLOTS line", "VELKA\r\nLPT: 1\r\n", true, {}, {}},
        {"satellite names in the order written",
         "SLOTS: FO-29, AO-7, SO-50\r\n",
         false,
         {"JAS-2(FO-29)", "OSCAR7(AO-7)", "SAUDISAT1C(SO-50)"},
         {}},
        {"letter case and blanks do not matter, the whole name does",
         "VELKA\r\nSLOTS:  so-50 ,iss ( zarya ),Jas-2(FO-29)\r\nLPT: 1\r\n",
         false,
         {"SAUDISAT1C(SO-50)", "ISS(ZARYA)", "JAS-2(FO-29)"},
         {}},
        {"file names, any letter case",
         "SLOTS: issarya).sat, OSCAO-7).SAT\r\n",
         false,
         {"ISS(ZARYA)", "OSCAR7(AO-7)"},
         {}},
        {"no blank behind the colon", "SLOTS:AO-7\r\n", false, {"OSCAR7(AO-7)"}, {}},
        {"unknown names take no slot, the next moves up",
         "SLOTS: XX-1, AO-7, ISS, SO-50\r\n",
         false,
         {"OSCAR7(AO-7)", "SAUDISAT1C(SO-50)"},
         {"SLOTS: keine Datei *.SAT zu \"XX-1\" gefunden",
          "SLOTS: keine Datei *.SAT zu \"ISS\" gefunden"}},
        {"the same satellite twice, by name and by file name",
         "SLOTS: AO-7, ao-7, SO-50, oscao-7).sat\r\n",
         false,
         {"OSCAR7(AO-7)", "SAUDISAT1C(SO-50)"},
         {"SLOTS: \"ao-7\" ist schon Satellit 1 (OSCAO-7).SAT)",
          "SLOTS: \"oscao-7).sat\" ist schon Satellit 1 (OSCAO-7).SAT)"}},
        // The broken file is read and named once, however many names choose it.
        {"a file that does not load: the name takes no slot",
         "SLOTS: BR-1, AO-7, broken(br-1)\r\n",
         false,
         {"OSCAR7(AO-7)"},
         {"Datei BROKEN.SAT \x81"
          "bergangen: Zeile 5 (ECCENTRICITY:) au\xE1"
          "erhalb des Bereichs: \"1.0000\" (erlaubt: 0 bis unter 1)",
          "SLOTS: \"BR-1\" bekommt keinen Slot: keine passende Datei l\x84\xE1t sich laden",
          "SLOTS: \"broken(br-1)\" bekommt keinen Slot: keine passende Datei l\x84\xE1t sich "
          "laden"}},
        // BRO2.SAT (BROKEN2(BR-2), not loadable) and BR2COPY.SAT (BR-2) both
        // match; the broken one is named only where the directory lists it first.
        {"a match that does not load gives way to the next",
         "SLOTS: BR-2\r\n",
         false,
         {"BR-2"},
         {}},
        {"more than nine: the first nine loaded",
         "SLOTS: AO-7, SAT0, SAT1, NONE, SAT2, SAT3, SAT4, SAT5, SAT6, SAT7, SAT8, SO-50\r\n",
         false,
         {"OSCAR7(AO-7)", "SAT0", "SAT1", "SAT2", "SAT3", "SAT4", "SAT5", "SAT6", "SAT7"},
         {"SLOTS: keine Datei *.SAT zu \"NONE\" gefunden",
          "SLOTS: \"SAT8\" und 1 weitere \x81"
          "bergangen: schon 9 Satelliten geladen"}},
        {"of two SLOTS lines the last counts",
         "SLOTS: AO-7\r\nSLOTS: FO-29\r\n",
         false,
         {"JAS-2(FO-29)"},
         {}},
        {"not the key: lower case, a blank in front",
         "slots: AO-7\r\n SLOTS: AO-7\r\n",
         true,
         {},
         {}},
        {"every name unknown: the built-in set",
         "SLOTS: XX-1\r\n",
         false,
         {"Velka Oscar 13"},
         {"SLOTS: keine Datei *.SAT zu \"XX-1\" gefunden"}},
        {"a SLOTS line without names", "SLOTS: , ,\r\n", true, {}, {noSlotsNamed}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        writeStationFolder(dir);
        dir.write("SAT.DAT", head + c.slotLines);
        std::vector<std::string> heard;
        const tracker::Diagnostics sink = [&heard](std::string_view line) {
            heard.emplace_back(line);
        };
        tracker::Station station;
        tracker::SatelliteTable table;
        tracker::loadTracking(station, table, dir.path(), sink);
        EXPECT_EQ(station.timeZoneHours, 0) << c.what;

        std::vector<std::string> names = c.names;
        std::vector<std::string> expectedHeard = c.heard;
        if (c.directoryOrder) {
            tracker::SatelliteTable plain;
            // Appends behind c.heard, so a line about SLOTS must come before those of the plain
            // loading. The folder does not change between the two loadings, so both should meet
            // the same directory order.
            tracker::loadDataSets(plain, dir.path(), [&expectedHeard](std::string_view line) {
                expectedHeard.emplace_back(line);
            });
            names = slotNames(plain);
        }
        // With BRO2.SAT listed first, it is tried, reported and passed over before BR2COPY.SAT
        // loads. The other way round BR2COPY.SAT takes the slot at once and nothing is said, as
        // the table has it. The slot holds BR-2 either way.
        if (c.slotLines == "SLOTS: BR-2\r\n" && listedBefore(dir, "BRO2.SAT", "BR2COPY.SAT"))
            expectedHeard = {passedOver};
        EXPECT_EQ(slotNames(table), names) << c.what;
        EXPECT_EQ(heard, expectedHeard) << c.what;
    }
}

TEST(SlotList, TheListAsWritten) {
    // "SLOTS: " and 35 names of 5 characters, each with ", ", make 252
    // characters; the line limit of 255 falls 3 characters into the next name.
    std::string longLine = "SLOTS: ";
    std::vector<std::string> longNames;
    for (int i = 0; i < 41; ++i) {
        longNames.push_back("N-" + std::to_string(100 + i));  // "N-100": 5 characters
        longLine += longNames.back() + ", ";
    }
    ASSERT_EQ(longLine.size(), 7U + 41 * 7);  // 294: past the limit
    // AO-73 stands at characters 252 to 256, counted from 0; the limit keeps 252 to 254, so "AO-"
    // is left, which must not pass for a name.
    const std::string cutLine = longLine.substr(0, 252) + "AO-73\r\n";
    ASSERT_EQ(cutLine.substr(252, 3), "AO-");
    std::vector<std::string> namesBeforeCut(longNames.begin(), longNames.begin() + 35);
    const std::string cutHeard =
        std::string("SAT.DAT Zeile 1: SLOTS ist l\x84nger als 255 Zeichen; ") +
        "der Name \"AO-\" am Schnitt gilt nicht, was danach steht, wird "
        "nicht gelesen.";
    // Cut right behind a comma and its blank: no name was cut, names behind it are lost.
    const std::string cutAtComma = longLine.substr(0, 252) + "    AO-73\r\n";
    struct Case {
        std::string content;
        // nullopt means that the file has no SLOTS line, an empty list that it has one without
        // names. Loading tells the two apart: only the second gets a line saying that SLOTS names
        // no satellite.
        std::optional<std::vector<std::string>> names;
        std::vector<std::string> heard;
    };
    // Blanks and tabs around a name and empty entries between commas drop out, but a blank inside
    // stays: "ISS (ZARYA)" is kept as written, and ignoring that blank is left to the matching.
    const std::vector<Case> cases = {
        {"LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\n", std::nullopt, {}},
        {"LAENGE: 10\r\nBREITE: 53.5\r\nZEITZONE: 0\r\nSLOTS: AO-7, SO-50, ISS (ZARYA), FO-29\r\n",
         std::vector<std::string>{"AO-7", "SO-50", "ISS (ZARYA)", "FO-29"},
         {}},
        {"SLOTS:\t AO-7 ,,\tFO-29\t\n", std::vector<std::string>{"AO-7", "FO-29"}, {}},
        {"SLOTS:\r\n", std::vector<std::string>{}, {}},
        {"SLOTS : AO-7\r\nXSLOTS: AO-7\r\n", std::nullopt, {}},
        {cutLine, namesBeforeCut, {cutHeard}},
        {cutAtComma,
         namesBeforeCut,
         {"SAT.DAT Zeile 1: SLOTS ist l\x84nger als 255 Zeichen; was danach steht, wird nicht "
          "gelesen."}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        // Written in lower case, so stationFilePath has to find this spelling too, while the notes
        // still say SAT.DAT.
        dir.write("sat.dat", c.content);
        const tracker::StationFile file =
            tracker::readStationFile(tracker::stationFilePath(dir.path()));
        EXPECT_EQ(file.slotNames, c.names) << c.content;
        std::vector<std::string> heard;
        // Asks for the notes on SLOTS alone, which keeps those on other keys out; several contents
        // lack the three position lines.
        tracker::sayNotes(file, {tracker::KeyUse::Slots},
                          [&heard](std::string_view line) { heard.emplace_back(line); });
        EXPECT_EQ(heard, c.heard) << c.content;
    }
    // A folder without a station file gives the same nullopt as a file without SLOTS.
    TempDir none;
    EXPECT_EQ(tracker::readStationFile(tracker::stationFilePath(none.path())).slotNames,
              std::nullopt);
}

}  // namespace
