/*
 * Feeds small FUNK.DAT texts to the frequency file reader and compares the blocks it keeps and the
 * lines it tells with a table of expected results. Each text is written to a fresh temporary
 * directory and read back through readWith, which turns the reader's sink into a list of warnings.
 * Two further tests cover a file that is missing, cannot be opened or has its name in another
 * letter case, and the search for a satellite's block by its stored name. Frequencies are whole
 * hertz in the blocks and become long double only in the transponder plan.
 */
#include "tracker/frequencies.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace platform::literals;
using tracker::RadioMode;

// What one kept block must hold. An empty optional means that the block has no such line;
// inverting has no such state, a block without INVERS counts as not inverting.
struct Block {
    std::string name;
    std::optional<std::int64_t> downlinkHz;
    std::optional<std::int64_t> uplinkHz;
    std::optional<RadioMode> mode;
    bool inverting;
    int line;
};

struct Warning {
    // The faulty line itself, for a repeated entry the second one; when the block as a whole lacks
    // something, the block's first line.
    int line;
    std::string reason;  // the words between "Zeile N: " and "; Block übergangen."
};

// Blocks and warnings are both listed in the order of the file, since the test compares them index
// by index.
struct FileCase {
    const char* what;
    std::string content;
    std::vector<Block> blocks;
    std::vector<Warning> warnings;
};

// Reads FUNK.DAT from the directory, replaces what file held before and returns the lines told to
// the sink, in the order they came.
std::vector<std::string> readWith(const testsupport::TempDir& dir, tracker::FrequencyFile& file) {
    std::vector<std::string> warnings;
    file = tracker::readFrequencyFile(dir.file("FUNK.DAT"),
                                      [&](std::string_view line) { warnings.emplace_back(line); });
    return warnings;
}

TEST(FrequencyFile, GoodAndBadBlocks) {
    const std::vector<FileCase> cases = {
        {"the block of the example, CR LF",
         "SATELLIT: AO-7\r\nDOWNLINK: 145.9500\r\nUPLINK:   432.1500\r\nMODUS:    USB\r\n"
         "INVERS:   JA\r\n",
         {{"AO-7", 145950000, 432150000, RadioMode::USB, true, 1}},
         {}},
        {"two blocks, LF, comments, letter case, blanks, whole and six-decimal MHz",
         "; my satellites\n\nsatellit: SO-50   ; FM voice\ndownlink: 436.795\n; a note\n"
         "Uplink :145\nmodus: fm\n  \t \nSATELLIT: FO-29\nDOWNLINK:435.123456\n"
         "INVERS: nein\n\n\n",
         {{"SO-50", 436795000, 145000000, RadioMode::FM, false, 3},
          {"FO-29", 435123456, std::nullopt, std::nullopt, false, 9}},
         {}},
        {"every mode name",
         "SATELLIT: A\nDOWNLINK: 1\nMODUS: LSB\n\nSATELLIT: B\nDOWNLINK: 1\nMODUS: CW\n\n"
         "SATELLIT: C\nDOWNLINK: 1\nMODUS: AM\n\nSATELLIT: D\nDOWNLINK: 1\nMODUS: PKTFM\n\n"
         "SATELLIT: E\nUPLINK: 1\nMODUS: PKTUSB\n\nSATELLIT: F\nUPLINK: 0.000001\nMODUS: PKTLSB\n",
         {{"A", 1000000, std::nullopt, RadioMode::LSB, false, 1},
          {"B", 1000000, std::nullopt, RadioMode::CW, false, 5},
          {"C", 1000000, std::nullopt, RadioMode::AM, false, 9},
          {"D", 1000000, std::nullopt, RadioMode::PKTFM, false, 13},
          {"E", std::nullopt, 1000000, RadioMode::PKTUSB, false, 17},
          {"F", std::nullopt, 1, RadioMode::PKTLSB, false, 21}},
         {}},
        {"a German decimal comma passes its block over, the next block stays",
         "SATELLIT: AO-7\nDOWNLINK: 145,95\nMODUS: USB\n\nSATELLIT: SO-50\nDOWNLINK: 436.795\n",
         {{"SO-50", 436795000, std::nullopt, std::nullopt, false, 5}},
         {{2,
           "DOWNLINK ist keine Frequenz in MHz (mit Punkt, bis zu sechs Nachkommastellen): "
           "\"145,95\""}}},
        {"frequencies that are no MHz with up to six decimals",
         "SATELLIT: A\nDOWNLINK: 145.9500001\n\nSATELLIT: B\nUPLINK: 145.\n\n"
         "SATELLIT: C\nUPLINK: .5\n\nSATELLIT: D\nUPLINK: -145.9\n\nSATELLIT: E\nUPLINK: 1e2\n\n"
         "SATELLIT: F\nUPLINK: 1000000\n\nSATELLIT: G\nUPLINK: 0.000000\n\nSATELLIT: H\nUPLINK:\n\n"
         "SATELLIT: I\nUPLINK: 145 .9\n",
         {},
         {{2,
           "DOWNLINK ist keine Frequenz in MHz (mit Punkt, bis zu sechs Nachkommastellen): "
           "\"145.9500001\""},
          {5,
           "UPLINK ist keine Frequenz in MHz (mit Punkt, bis zu sechs Nachkommastellen): "
           "\"145.\""},
          {8, "UPLINK ist keine Frequenz"},
          {11, "UPLINK ist keine Frequenz"},
          {14, "UPLINK ist keine Frequenz"},
          {17, "UPLINK ist keine Frequenz"},
          {20, std::string("UPLINK muß über 0 MHz liegen"_cp437)},
          {23,
           "UPLINK ist keine Frequenz in MHz (mit Punkt, bis zu sechs Nachkommastellen): "
           "\"\""},
          {26, "UPLINK ist keine Frequenz"}}},
        {"modes, senses, names and lines that cannot be read",
         "SATELLIT: A\nDOWNLINK: 1\nMODUS: SSB\n\nSATELLIT: B\nDOWNLINK: 1\nINVERS: YES\n\n"
         "SATELLIT: C\nFREQUENZ: 1\n\nSATELLIT: D\nDOWNLINK 145.9\n\nSATELLIT: E\nDOWNLINK: 1\n"
         "DOWNLINK: 2\n\nSATELLIT:\nDOWNLINK: 1\n",
         {},
         {{3, "MODUS \"SSB\" unbekannt (bekannt: FM, USB, LSB, CW, AM, PKTFM, PKTUSB, PKTLSB)"},
          {7, "INVERS ist weder JA noch NEIN: \"YES\""},
          {10,
           "unbekannte Angabe \"FREQUENZ\" (bekannt: SATELLIT, DOWNLINK, UPLINK, MODUS, "
           "INVERS)"},
          {13, "keine Angabe der Form NAME: Wert: \"DOWNLINK 145.9\""},
          {17, "DOWNLINK steht zweimal im Block"},
          {19, "SATELLIT ohne Namen"}}},
        {"a block without a satellite or without a frequency; every bad line is told",
         "DOWNLINK: 145.9\n\nSATELLIT: AO-7\nMODUS: USB\n\nSATELLIT: X\nMODUS: Q\nINVERS: "
         "VIELLEICHT\n",
         {},
         {{1, "Block ohne SATELLIT"},
          {3, "Block \"AO-7\" ohne DOWNLINK und UPLINK"},
          {7, "MODUS \"Q\" unbekannt"},
          {8, "INVERS ist weder JA noch NEIN"}}},
        {"UTF-8 with its byte order mark: the name becomes CP437",
         "\xEF\xBB\xBFSATELLIT: M\xC3\xBCller\nDOWNLINK: 1\n",
         {{"M\x81ller", 1000000, std::nullopt, std::nullopt, false, 1}},
         {}},
        {"CP437 stays CP437, Ctrl-Z ends the data",
         "SATELLIT: M\x81ller\nDOWNLINK: 1\n\x1aSATELLIT: GONE\nDOWNLINK: 2\n",
         {{"M\x81ller", 1000000, std::nullopt, std::nullopt, false, 1}},
         {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        dir.write("FUNK.DAT", c.content);
        tracker::FrequencyFile file;
        std::vector<std::string> warnings = readWith(dir, file);
        EXPECT_TRUE(file.found);
        // Ends the test on a wrong count, as the loop below indexes both lists.
        ASSERT_EQ(file.blocks.size(), c.blocks.size());
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const tracker::SatelliteFrequencies& got = file.blocks[i];
            const Block& want = c.blocks[i];
            EXPECT_EQ(got.satelliteName, want.name);
            EXPECT_EQ(got.downlinkHz, want.downlinkHz) << want.name;
            EXPECT_EQ(got.uplinkHz, want.uplinkHz) << want.name;
            EXPECT_EQ(got.mode, want.mode) << want.name;
            EXPECT_EQ(got.inverting, want.inverting) << want.name;
            EXPECT_EQ(got.lineNumber, want.line) << want.name;
        }
        ASSERT_EQ(warnings.size(), c.warnings.size());
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            const std::string head =
                dir.file("FUNK.DAT") + " Zeile " + std::to_string(c.warnings[i].line) + ": ";
            EXPECT_EQ(warnings[i].substr(0, head.size()), head) << warnings[i];
            // Searched for rather than compared whole, so a case may give just the start of a long
            // reason.
            EXPECT_NE(warnings[i].find(c.warnings[i].reason), std::string::npos) << warnings[i];
            const std::string tail("; Block übergangen."_cp437);
            // The min keeps the start position from wrapping below zero when a warning is shorter
            // than the tail; substr would throw then instead of letting the comparison fail.
            EXPECT_EQ(
                warnings[i].substr(warnings[i].size() - std::min(warnings[i].size(), tail.size())),
                tail);
        }
    }
}

TEST(FrequencyFile, MissingFileIsNoFaultAndTheNameIsFoundInAnyCase) {
    testsupport::TempDir dir;
    tracker::FrequencyFile file;
    EXPECT_TRUE(readWith(dir, file).empty());
    EXPECT_FALSE(file.found);
    EXPECT_TRUE(file.blocks.empty());

    // A directory of that name is there but no file: one line, no blocks.
    ASSERT_EQ(::mkdir(dir.file("FUNK.DAT").c_str(), 0755), 0);
    // The same object is read into again, so found has to change from false to true here.
    std::vector<std::string> warnings = readWith(dir, file);
    EXPECT_TRUE(file.found);
    EXPECT_TRUE(file.blocks.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], dir.file("FUNK.DAT") +
                               std::string(" läßt sich nicht öffnen; keine Frequenzen."_cp437));
    // The directory has to go first: with FUNK.DAT still there, the next step would not show that
    // funk.dat is found in its place.
    ASSERT_EQ(::rmdir(dir.file("FUNK.DAT").c_str()), 0);

    dir.write("funk.dat", "SATELLIT: AO-7\nDOWNLINK: 145.95\n");
    EXPECT_TRUE(readWith(dir, file).empty());
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.blocks.size(), 1u);
}

TEST(FrequencyFile, TheFirstBlockWhoseNameMatchesTheStoredName) {
    testsupport::TempDir dir;
    // The second block writes the name as "ao -7", so letter case and blanks must not matter, and
    // it is only a part of the stored name. The third block has the stored name exactly but comes
    // later in the file and must lose.
    dir.write("FUNK.DAT",
              "SATELLIT: SO-50\nDOWNLINK: 436.795\n\nSATELLIT: ao -7\nDOWNLINK: 145.95\n"
              "UPLINK: 432.15\nINVERS: JA\n\nSATELLIT: OSCAR7(AO-7)\nDOWNLINK: 29.5\n");
    tracker::FrequencyFile file;
    readWith(dir, file);
    ASSERT_EQ(file.blocks.size(), 3u);
    const tracker::SatelliteFrequencies* ao7 = tracker::findFrequencies(file, "OSCAR7(AO-7)");
    ASSERT_NE(ao7, nullptr);
    // The third block would give 29500000 here.
    EXPECT_EQ(ao7->downlinkHz, 145950000);
    // The result points into file.blocks, so it is good only as long as that file object is kept
    // and not read again.
    EXPECT_EQ(tracker::findFrequencies(file, "SAUDISAT 1C (SO-50)"), &file.blocks[0]);
    EXPECT_EQ(tracker::findFrequencies(file, "ISS (ZARYA)"), nullptr);

    tracker::TransponderPlan plan = tracker::transponderPlan(*ao7);
    // The whole hertz are carried over without rounding, so an exact comparison holds.
    EXPECT_EQ(plan.downlinkHz, 145950000.0L);
    EXPECT_EQ(plan.uplinkHz, 432150000.0L);
    EXPECT_TRUE(plan.inverting);
    EXPECT_EQ(tracker::radioModeName(RadioMode::PKTUSB), "PKTUSB");
}

}  // namespace
