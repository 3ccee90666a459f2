/*
 * Checks how the lines of a station file become the fields and notes of one StationFile record,
 * and which users of the record hear which notes. The tests write a SAT.DAT into a temporary
 * folder, read it with readStationFile and look at the result; notesOf collects the notes that
 * sayNotes passes on for the given uses. Reading leaves absent rotor keys unset, and
 * applyRotorDefaults fills them in a later step. The last tests hand a finished record to the
 * tracker and the rotor plan after the file is deleted, and read a path with no file or with a
 * folder.
 */
#include "tracker/station/stationfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/numbers.hpp"
#include "tests/support/program_runner.hpp"
#include "tracker/plans/rotorplan.hpp"
#include "tracker/station/loading.hpp"

namespace {

using testsupport::TempDir;
using tracker::KeyUse;
using tracker::OrbitModel;
using tracker::StationFile;

// "-" keeps a key that was not given apart from one given as 0. to_string widens the 8-bit value
// to int, so 44 comes out as "44" and not as a character.
std::string shown(const std::optional<std::uint8_t>& v) {
    return v ? std::to_string(*v) : "-";
}

std::vector<std::string> notesOf(const StationFile& file, std::initializer_list<KeyUse> uses) {
    std::vector<std::string> heard;
    tracker::sayNotes(file, uses, [&heard](std::string_view line) { heard.emplace_back(line); });
    return heard;
}

// The key table test asks for these uses one by one. A use missing here would let its notes go
// unheard, and a wrong note could pass.
const std::vector<KeyUse> everyUse = {KeyUse::Position,       KeyUse::Slots,     KeyUse::Model,
                                      KeyUse::RotorInterface, KeyUse::RotorStop, KeyUse::RotorLink,
                                      KeyUse::RotorPlan,      KeyUse::Rig};

// One line behind the three position lines, and what the key table makes of
// it: the field it fills, as text, and the one note it gives ("" for none).
// The register values are worked by hand: rounded half to even, then the low
// bits (300 - 256 = 44; -1 is 255 in 8 bits; LPT 0 - 1 = -1 is 3 in 2 bits).
TEST(StationKeyTable, EachKeyIntoItsFieldWithItsRangeAndDefault) {
    // Split behind \xE1 because the e of "erhalb" is a hex digit and would be read as part of the
    // escape.
    const std::string outside = std::string("liegt au\xE1") + "erhalb von ";
    struct Case {
        std::string line;
        // Gives the field as text, so that one table can check optional numbers, fixed decimals,
        // the orbit model and strings alike.
        std::function<std::string(const StationFile&)> field;
        std::string expected;
        std::string note;
    };
    auto right = [](const StationFile& f) { return shown(f.stopRight); };
    auto lpt = [](const StationFile& f) { return shown(f.printerIndex); };
    auto angle = [](const StationFile& f) {
        return f.stopAngleDeg ? std::to_string(*f.stopAngleDeg) : "-";
    };
    auto model = [](const StationFile& f) {
        return f.orbitModel == OrbitModel::Sgp4 ? "SGP4" : "ZELKORA";
    };
    auto height = [](const StationFile& f) { return common::formatFixed(f.heightM, 2); };
    auto speed = [](const StationFile& f) { return common::formatFixed(f.speedDegPerS, 2); };
    // The register keys wrap, the others fall back to a default. OBEN 127.5 and UNTEN 0.5 both go
    // to the even neighbour, 128 and 0. LPT is stored less 1: LPT 5 gives 4, which is 0 in 2 bits,
    // and the note names it as 1 again. ANSCHLAG -32769 plus 65536 is 32767 in 16 bits. But
    // ROTORTEMPO 360.5 gives 6 and HOEHE 9500 gives 0, with no wrapping. One blank behind a number
    // is accepted; with two, ANSCHLAG is no number and counts as 0.
    const std::vector<Case> cases = {
        {"RECHTS: 200", right, "200", ""},
        {"RECHTS: 300", right, "44",
         "SAT.DAT Zeile 4: RECHTS 300 " + outside + "0 bis 255; es gilt 44."},
        {"RECHTS: -1", right, "255",
         "SAT.DAT Zeile 4: RECHTS -1 " + outside + "0 bis 255; es gilt 255."},
        {"RECHTS:255", right, "255", ""},  // no blank behind the colon: nothing lost
        {"RECHTS:", right, "0", "SAT.DAT Zeile 4: RECHTS  ist keine Zahl; es gilt 0."},
        {"rechts: 10", right, "-", ""},  // keys are compared exactly
        {"RECHTS : 10", right, "-", ""},
        {"not a setting", right, "-", ""},
        {"OBEN: 127.5", [](const StationFile& f) { return shown(f.stopUp); }, "128", ""},
        {"UNTEN: 0.5", [](const StationFile& f) { return shown(f.stopDown); }, "0", ""},
        {"LPT: 0", lpt, "3", "SAT.DAT Zeile 4: LPT 0 " + outside + "1 bis 4; es gilt 4."},
        {"LPT: 5", lpt, "0", "SAT.DAT Zeile 4: LPT 5 " + outside + "1 bis 4; es gilt 1."},
        {"LPT: 1.5", lpt, "0", ""},  // 0.5 rounds to 0
        {"ANSCHLAG: 90 ", angle, "90", ""},
        {"ANSCHLAG: 90  ", angle, "0", "SAT.DAT Zeile 4: ANSCHLAG 90   ist keine Zahl; es gilt 0."},
        {"ANSCHLAG: -32769", angle, "32767",
         "SAT.DAT Zeile 4: ANSCHLAG -32769 " + outside + "-32768 bis 32767; es gilt 32767."},
        {"ROTOR: 1", [](const StationFile& f) { return f.rotorModelText.value_or("-"); }, "1", ""},
        {"RIGPORT: localhost:4532", [](const StationFile& f) { return f.rigPort; },
         "localhost:4532", ""},
        {"ROTORTEMPO: 3", speed, "3.00", ""},
        {"ROTORTEMPO: 360.5", speed, "6.00",
         "SAT.DAT Zeile 4: ROTORTEMPO braucht eine Zahl \x81"
         "ber 0 bis 360 (Grad je Sekunde), nicht \"360.5\"; es gilt 6."},
        {"BAHNMODELL: SGP4", model, "SGP4", ""},
        {"BAHNMODELL: sgp4", model, "SGP4", ""},
        {"BAHNMODELL: Zelkora", model, "ZELKORA", ""},
        {"BAHNMODELL:SGP4", model, "SGP4", ""},
        {"BAHNMODELL: SGP8", model, "ZELKORA",
         "SAT.DAT Zeile 4: BAHNMODELL braucht ZELKORA oder SGP4, nicht \"SGP8\"; es gilt ZELKORA."},
        {"BAHNMODELL: ", model, "ZELKORA",
         "SAT.DAT Zeile 4: BAHNMODELL braucht ZELKORA oder SGP4, nicht \"\"; es gilt ZELKORA."},
        {"HOEHE: 120.5", height, "120.50", ""},
        {"HOEHE: -430", height, "-430.00", ""},  // the shore of the Dead Sea
        {"HOEHE: 9000", height, "9000.00", ""},
        {"HOEHE: 9500", height, "0.00",
         "SAT.DAT Zeile 4: HOEHE braucht eine Zahl von -500 bis 9000 (Meter \x81"
         "ber dem WGS-84-Ellipsoid), nicht \"9500\"; es gilt 0."},
        {"HOEHE: 120 m", height, "0.00",
         "SAT.DAT Zeile 4: HOEHE braucht eine Zahl von -500 bis 9000 (Meter \x81"
         "ber dem WGS-84-Ellipsoid), nicht \"120 m\"; es gilt 0."},
    };
    for (const Case& c : cases) {
        TempDir dir;
        dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n" + c.line + "\r\n");
        const StationFile file = tracker::readStationFile(dir.file("SAT.DAT"));
        EXPECT_EQ(c.field(file), c.expected) << c.line;
        std::vector<std::string> heard;
        // Asking for one use at a time also shows that a note belongs to a single use: one filed
        // under two would be heard twice and fail the comparison.
        for (KeyUse use : everyUse) {
            auto some = notesOf(file, {use});
            heard.insert(heard.end(), some.begin(), some.end());
        }
        EXPECT_EQ(heard,
                  c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note})
            << c.line;
    }
}

TEST(StationKeyTable, WithoutTheNewKeysTheKitModelAtGroundLevel) {
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\n");
    const StationFile file = tracker::readStationFile(dir.file("SAT.DAT"));
    EXPECT_EQ(file.orbitModel, OrbitModel::Zelkora);
    EXPECT_EQ(file.heightM, 0);
    // Looks at the record itself and not through notesOf, so a note of whatever use would show.
    EXPECT_TRUE(file.notes.empty());
}

// The rotor's defaults come in only when it is switched on, and only for
// the keys the file does not give.
TEST(StationKeyTable, RotorDefaultsFillOnlyWhatIsMissing) {
    TempDir dir;
    dir.write("SAT.DAT", "LAENGE: 10.0\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nVELKA\r\nOBEN: 100\r\n");
    StationFile file = tracker::readStationFile(dir.file("SAT.DAT"));
    EXPECT_TRUE(file.interfaceEnabled);
    // Still unset although the interface is on: reading alone fills in no rotor default.
    EXPECT_FALSE(file.stopRight);
    tracker::applyRotorDefaults(file);
    EXPECT_EQ(shown(file.stopRight), "255");
    EXPECT_EQ(shown(file.stopLeft), "0");
    // The file's own value survives; the default only goes where the optional is empty.
    EXPECT_EQ(shown(file.stopUp), "100");
    EXPECT_EQ(shown(file.stopDown), "0");
    EXPECT_EQ(file.stopAngleDeg, 180);
    EXPECT_EQ(shown(file.printerIndex), "1");  // LPT2
}

// Each note is said by the programs that use its key, and only by them.
TEST(StationKeyTable, NotesGoToTheUsesOfTheirKeys) {
    TempDir dir;
    dir.write("SAT.DAT",
              "LAENGE: 200\r\nBREITE: 53.5\r\nZEITZONE: -1\r\nRECHTS: 256\r\nROTORTEMPO: 0\r\n"
              "HOEHE: x\r\nANSCHLAG: y\r\n");
    const StationFile file = tracker::readStationFile(dir.file("SAT.DAT"));
    const auto position = notesOf(file, {KeyUse::Position});
    ASSERT_EQ(position.size(), 1U);
    // rfind with position 0 can only match at the start, so a result of 0 means "begins with"; the
    // rest of the note is left open.
    EXPECT_EQ(position[0].rfind("SAT.DAT Zeile 1 (L\x84nge) au\xE1"
                                "erhalb des Bereichs",
                                0),
              0U);
    const auto interface = notesOf(file, {KeyUse::RotorInterface});
    ASSERT_EQ(interface.size(), 1U);
    EXPECT_EQ(interface[0].rfind("SAT.DAT Zeile 4: RECHTS 256", 0), 0U);
    const auto plan = notesOf(file, {KeyUse::RotorStop, KeyUse::RotorPlan});
    ASSERT_EQ(plan.size(), 2U);  // in the order of the lines
    EXPECT_EQ(plan[0].rfind("SAT.DAT Zeile 5: ROTORTEMPO", 0), 0U);
    EXPECT_EQ(plan[1].rfind("SAT.DAT Zeile 7: ANSCHLAG y ist keine Zahl", 0), 0U);
    const auto model = notesOf(file, {KeyUse::Model});
    ASSERT_EQ(model.size(), 1U);
    EXPECT_EQ(model[0].rfind("SAT.DAT Zeile 6: HOEHE", 0), 0U);
    // The groups above account for all five notes (1 + 1 + 2 + 1), so the remaining uses must hear
    // nothing.
    EXPECT_TRUE(notesOf(file, {KeyUse::Slots, KeyUse::Rig, KeyUse::RotorLink}).empty());
}

// The record read once is all the tracker and the pass plan need: with the
// file gone after the reading, both views still hold what it said.
TEST(StationFileReadOnce, TheOneRecordFeedsEveryView) {
    TempDir dir;
    dir.write("AO7.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/AO7.SAT")));
    dir.write("ISS.SAT", testsupport::readFile(
                             testsupport::sourcePath("tests/fixtures/tracker/passes/ISS.SAT")));
    dir.write("SAT.DAT",
              "LAENGE: 13.4\r\nBREITE: 52.5\r\nZEITZONE: 0\r\nVELKA\r\nANSCHLAG: 90\r\n"
              "ROTORTEMPO: 3\r\nSLOTS: ISS.SAT, AO7.SAT\r\n");
    const StationFile file = tracker::readStationFile(tracker::stationFilePath(dir.path()));
    // Must succeed, or the test would prove nothing: with SAT.DAT gone, a second reading in
    // loadTracking or the rotor plan could not find these values. The two data set files stay,
    // since loadTracking still loads them from the folder.
    ASSERT_EQ(std::remove(dir.file("SAT.DAT").c_str()), 0);

    tracker::Station station;
    tracker::SatelliteTable table;
    tracker::loadTracking(file, station, table, dir.path());
    // Compared exactly with long double literals, so the text has to be converted at that
    // precision; where long double is wider than double, a detour through double would give a
    // different 13.4.
    EXPECT_EQ(station.longitudeDeg, 13.4L);
    EXPECT_EQ(station.latitudeDeg, 52.5L);
    EXPECT_EQ(station.timeZoneHours, 0);
    ASSERT_EQ(table.slotCount, 2);  // the order SLOTS gives, not the directory's
    EXPECT_EQ(table.slots[1].name.rfind("ISS(ZARYA)", 0), 0U) << table.slots[1].name;
    EXPECT_EQ(table.slots[2].name.rfind("OSCAR7(AO-7)", 0), 0U) << table.slots[2].name;

    const auto travel = tracker::rotorTravelFromKeys(tracker::rotorPlanKeys(file));
    ASSERT_TRUE(travel.travel);
    // ANSCHLAG is where the travel begins, and one full turn is added for its end: 90 + 360 = 450.
    EXPECT_EQ(travel.travel->minAzimuthDeg, 90);
    EXPECT_EQ(travel.travel->maxAzimuthDeg, 450);
    EXPECT_EQ(travel.travel->speedDegPerS, 3);
}

TEST(StationFileReadOnce, AMissingOrUnreadableFileIsOneNote) {
    TempDir dir;
    const StationFile missing = tracker::readStationFile(dir.file("SAT.DAT"));
    EXPECT_EQ(missing.state, tracker::StationFileState::Missing);
    // A single note covers the whole file and names the position that applies instead, rather than
    // one note for each absent line.
    EXPECT_EQ(notesOf(missing, {KeyUse::Position}),
              std::vector<std::string>{
                  "SAT.DAT fehlt; es gelten L\x84nge 10.0, Breite 53.5, Zeitzone -1."});
    // A folder under the file's name exists but cannot be read as a file, even by a user whom file
    // permissions do not stop. That separates Unreadable from Missing, with a note of its own and
    // the same default position.
    ASSERT_EQ(mkdir(dir.file("SAT.DAT").c_str(), 0755), 0);
    const StationFile folder = tracker::readStationFile(dir.file("SAT.DAT"));
    EXPECT_EQ(folder.state, tracker::StationFileState::Unreadable);
    EXPECT_EQ(notesOf(folder, {KeyUse::Position}),
              std::vector<std::string>{"SAT.DAT l\x84\xE1t sich nicht lesen; es gelten L\x84nge "
                                       "10.0, Breite 53.5, Zeitzone -1."});
}

}  // namespace
