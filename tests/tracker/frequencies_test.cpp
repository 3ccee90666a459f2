/*
 * Checks how FUNK.DAT is read into blocks, how a satellite's block is found, and how new offsets
 * are written back, working on real files in temporary directories. The reading tests put a text
 * on disk, collect the reader's warnings through a callback and compare blocks and warnings by
 * position with tables. The writing tests go round in a circle: the text is read, changed by
 * writeOffsets, compared byte for byte and read again. A block to be written is named by its
 * satellite name and line number, so the tests also cover a file that has changed between reading
 * and writing.
 */
#include "tracker/station/frequencies.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp437.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace platform::literals;
using tracker::RadioMode;

// The expected values of one block, without offsets and Doppler side, which have a test of their
// own further down.
struct Block {
    std::string name;
    // Whole hertz, so six decimals of a megahertz fit exactly: 435.123456 MHz is 435123456. It is
    // nullopt when the block has no DOWNLINK line, which is allowed as long as there is an UPLINK.
    std::optional<std::int64_t> downlinkHz;
    std::optional<std::int64_t> uplinkHz;
    std::optional<RadioMode> mode;
    // Also false for a block without an INVERS line; unlike the mode, absence cannot be told from
    // NEIN here.
    bool inverting;
    // Counted from 1 over the whole file, comments and blank lines included. In these tables each
    // good block begins with its SATELLIT line, and this is the number of that line.
    int line;
};

// One expected warning. The reason is searched for anywhere in the line, so a row may give just
// its beginning, as "UPLINK ist keine Frequenz" does; the head and the tail are compared exactly.
struct Warning {
    int line;
    std::string reason;  // the words between "Zeile N: " and "; Block übergangen."
};

struct FileCase {
    const char* what;
    std::string content;
    std::vector<Block> blocks;
    std::vector<Warning> warnings;
};

// Reads FUNK.DAT of the directory into file, replacing whatever file held before, and returns the
// warnings in the order they were reported. Each view is copied into a string, so the list does
// not depend on how long the reader keeps its text.
std::vector<std::string> readWith(const testsupport::TempDir& dir, tracker::FrequencyFile& file) {
    std::vector<std::string> warnings;
    file = tracker::readFrequencyFile(dir.file("FUNK.DAT"),
                                      [&](std::string_view line) { warnings.emplace_back(line); });
    return warnings;
}

TEST(FrequencyFile, GoodAndBadBlocks) {
    // The edges of a frequency: digits are needed on both sides of the point, so "145." and ".5"
    // fail. 0.000001 MHz is the least value taken and becomes 1 Hz, while 0.000000 is well formed
    // but refused with a message of its own. A line of nothing but blanks ends a block just as an
    // empty one does; a comment line does not, which is why SO-50 keeps the UPLINK that follows
    // its note. In the CP437 rows the byte 0x81 is the letter ü.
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
           "INVERS, DOWNLINK-VERSATZ, UPLINK-VERSATZ, DOPPLER)"},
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
        // A new directory for each row, so that no file of the row before can be read by mistake.
        testsupport::TempDir dir;
        dir.write("FUNK.DAT", c.content);
        tracker::FrequencyFile file;
        std::vector<std::string> warnings = readWith(dir, file);
        EXPECT_TRUE(file.found);
        // The sizes are asserted, not just expected, because the loop below indexes both lists
        // with the same i.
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
            // The warning must begin with the path as it was given to the reader, followed by the
            // number of the bad line, or of the block's first line when the block as a whole is at
            // fault.
            const std::string head =
                dir.file("FUNK.DAT") + " Zeile " + std::to_string(c.warnings[i].line) + ": ";
            EXPECT_EQ(warnings[i].substr(0, head.size()), head) << warnings[i];
            EXPECT_NE(warnings[i].find(c.warnings[i].reason), std::string::npos) << warnings[i];
            const std::string tail("; Block übergangen."_cp437);
            // std::min keeps the start from wrapping below zero when a warning is shorter than the
            // tail. The tail has 19 bytes in CP437; for a warning of 10 bytes the start is 10 - 10
            // = 0, the whole text is compared and the check fails in the ordinary way. Without it,
            // substr would throw.
            EXPECT_EQ(
                warnings[i].substr(warnings[i].size() - std::min(warnings[i].size(), tail.size())),
                tail);
        }
    }
}

// The offsets and the side rule: a good value in each block, or the block
// passed over with its reason, the next block read all the same.
TEST(FrequencyFile, OffsetsAndTheDopplerSide) {
    using tracker::DopplerSide;
    // The lines are appended to a head that is a good block already, so what they say about
    // offsets and side is all that can make a row fail.
    struct Good {
        const char* lines;  // behind "SATELLIT: X\nDOWNLINK: 145.9\n"
        std::int64_t downlinkOffsetHz;
        std::int64_t uplinkOffsetHz;
        DopplerSide side;
    };
    // The first row fixes the defaults: no offset lines mean 0 Hz, no DOPPLER line means both
    // sides. The sign may be left out, "+0350" is decimal 350 and not octal, "-0" is 0, and both
    // ends of the range, -1000000 and 1000000, are still accepted.
    const std::vector<Good> good = {
        {"", 0, 0, DopplerSide::Both},
        {"DOWNLINK-VERSATZ: +350\nUPLINK-VERSATZ: -120\nDOPPLER: UPLINK\n", 350, -120,
         DopplerSide::Uplink},
        {"downlink-versatz:350 ; found on the last pass\nuplink-versatz :  +0\ndoppler: aus\n", 350,
         0, DopplerSide::Off},
        {"UPLINK-VERSATZ: 1000000\nDOWNLINK-VERSATZ: -1000000\nDOPPLER: Downlink\n", -1000000,
         1000000, DopplerSide::Downlink},
        {"DOWNLINK-VERSATZ: +0350\nUPLINK-VERSATZ: -0\nDOPPLER: BEIDE\n", 350, 0,
         DopplerSide::Both},
    };
    for (const Good& c : good) {
        SCOPED_TRACE(c.lines);
        testsupport::TempDir dir;
        dir.write("FUNK.DAT", std::string("SATELLIT: X\nDOWNLINK: 145.9\n") + c.lines);
        tracker::FrequencyFile file;
        // No warning at all may come, not even one that leaves the block in place.
        EXPECT_TRUE(readWith(dir, file).empty());
        ASSERT_EQ(file.blocks.size(), 1u);
        EXPECT_EQ(file.blocks[0].offsets.downlinkHz, c.downlinkOffsetHz);
        EXPECT_EQ(file.blocks[0].offsets.uplinkHz, c.uplinkOffsetHz);
        EXPECT_EQ(file.blocks[0].doppler, c.side);
    }

    struct Bad {
        const char* line;    // the block's third line
        const char* reason;  // in the warning
    };
    // A number too long for 64 bits must get the message about the range and not the one about a
    // whole number: it is well formed, just too large. 1000001 is the first value beyond the
    // limit. The last two rows hold two lines each, since a repetition needs both; the very last
    // shows that a name in other letter case counts as the same one.
    const std::vector<Bad> bad = {
        {"DOWNLINK-VERSATZ: 3.5",
         "DOWNLINK-VERSATZ ist keine ganze Zahl von Hz (etwa +350 oder -120): \"3.5\""},
        {"UPLINK-VERSATZ: 350 Hz", "UPLINK-VERSATZ ist keine ganze Zahl von Hz"},
        {"UPLINK-VERSATZ: + 350", "UPLINK-VERSATZ ist keine ganze Zahl von Hz"},
        {"UPLINK-VERSATZ: --3", "UPLINK-VERSATZ ist keine ganze Zahl von Hz"},
        {"UPLINK-VERSATZ: +", "UPLINK-VERSATZ ist keine ganze Zahl von Hz"},
        {"UPLINK-VERSATZ:",
         "UPLINK-VERSATZ ist keine ganze Zahl von Hz (etwa +350 oder -120): \"\""},
        {"UPLINK-VERSATZ: 0x10", "UPLINK-VERSATZ ist keine ganze Zahl von Hz"},
        {"UPLINK-VERSATZ: 1000001",
         "UPLINK-VERSATZ liegt nicht zwischen -1000000 und +1000000 Hz: \"1000001\""},
        {"DOWNLINK-VERSATZ: -1000001", "DOWNLINK-VERSATZ liegt nicht zwischen"},
        {"DOWNLINK-VERSATZ: 99999999999999999999999999",
         "DOWNLINK-VERSATZ liegt nicht zwischen -1000000 und +1000000 Hz"},
        {"DOPPLER: JA", "DOPPLER ist weder BEIDE, UPLINK, DOWNLINK noch AUS: \"JA\""},
        {"DOPPLER:", "DOPPLER ist weder BEIDE, UPLINK, DOWNLINK noch AUS: \"\""},
        {"DOPPLER: BEIDE\nDOPPLER: AUS", "DOPPLER steht zweimal im Block"},
        {"UPLINK-VERSATZ: 1\nuplink-versatz: 2", "UPLINK-VERSATZ steht zweimal im Block"},
    };
    for (const Bad& c : bad) {
        SCOPED_TRACE(c.line);
        testsupport::TempDir dir;
        // The tested line carries no line end, so the first newline closes it and the second makes
        // the blank line that ends the block. Block Y behind it has to survive with its own offset
        // of -7.
        dir.write("FUNK.DAT", std::string("SATELLIT: X\nDOWNLINK: 145.9\n") + c.line +
                                  "\n\nSATELLIT: Y\nUPLINK: 435\nUPLINK-VERSATZ: -7\n");
        tracker::FrequencyFile file;
        std::vector<std::string> warnings = readWith(dir, file);
        // Exactly one warning: the passed-over block must not be reported a second time as a
        // whole.
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        ASSERT_EQ(file.blocks.size(), 1u);
        EXPECT_EQ(file.blocks[0].satelliteName, "Y");
        EXPECT_EQ(file.blocks[0].offsets.uplinkHz, -7);
    }
}

// Three states of one directory in turn: no such name, a directory of that name, and a file in
// small letters.
TEST(FrequencyFile, MissingFileIsNoFaultAndTheNameIsFoundInAnyCase) {
    testsupport::TempDir dir;
    // Used for all three readings. readWith assigns it anew each time, so found and blocks belong
    // to the latest reading.
    tracker::FrequencyFile file;
    EXPECT_TRUE(readWith(dir, file).empty());
    EXPECT_FALSE(file.found);
    EXPECT_TRUE(file.blocks.empty());

    // A directory of that name is there but no file: one line, no blocks.
    ASSERT_EQ(::mkdir(dir.file("FUNK.DAT").c_str(), 0755), 0);
    std::vector<std::string> warnings = readWith(dir, file);
    // found says that the name exists, not that anything could be read; a caller has to look at
    // the blocks as well.
    EXPECT_TRUE(file.found);
    EXPECT_TRUE(file.blocks.empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], dir.file("FUNK.DAT") +
                               std::string(" läßt sich nicht öffnen; keine Frequenzen."_cp437));
    // Has to go before the next step, or the directory with the exact name would still be there
    // beside funk.dat.
    ASSERT_EQ(::rmdir(dir.file("FUNK.DAT").c_str()), 0);

    dir.write("funk.dat", "SATELLIT: AO-7\nDOWNLINK: 145.95\n");
    EXPECT_TRUE(readWith(dir, file).empty());
    EXPECT_TRUE(file.found);
    EXPECT_EQ(file.blocks.size(), 1u);
}

// The order in the file decides, not the quality of the match: "ao -7" comes before the block that
// spells out "OSCAR7(AO-7)" exactly, and it wins. Letter case and blanks make no difference to the
// match.
TEST(FrequencyFile, TheFirstBlockWhoseNameMatchesTheStoredName) {
    testsupport::TempDir dir;
    dir.write("FUNK.DAT",
              "SATELLIT: SO-50\nDOWNLINK: 436.795\n\nSATELLIT: ao -7\nDOWNLINK: 145.95\n"
              "UPLINK: 432.15\nINVERS: JA\n\nSATELLIT: OSCAR7(AO-7)\nDOWNLINK: 29.5\n");
    tracker::FrequencyFile file;
    readWith(dir, file);
    ASSERT_EQ(file.blocks.size(), 3u);
    // The result points into file.blocks, as the comparison with &file.blocks[0] below shows. It
    // holds as long as file lives and its blocks are not changed or read anew; nullptr means no
    // block matches.
    const tracker::SatelliteFrequencies* ao7 = tracker::findFrequencies(file, "OSCAR7(AO-7)");
    ASSERT_NE(ao7, nullptr);
    // 145.95 MHz is the second block's value; 29500000 here would mean that the exact name had
    // been preferred.
    EXPECT_EQ(ao7->downlinkHz, 145950000);
    EXPECT_EQ(tracker::findFrequencies(file, "SAUDISAT 1C (SO-50)"), &file.blocks[0]);
    EXPECT_EQ(tracker::findFrequencies(file, "ISS (ZARYA)"), nullptr);

    tracker::TransponderPlan plan = tracker::transponderPlan(*ao7);
    // Exact comparison is sound here: whole hertz of this size have an exact long double value, so
    // no tolerance is needed.
    EXPECT_EQ(plan.downlinkHz, 145950000.0L);
    EXPECT_EQ(plan.uplinkHz, 432150000.0L);
    EXPECT_TRUE(plan.inverting);
    EXPECT_EQ(tracker::radioModeName(RadioMode::PKTUSB), "PKTUSB");
}

}  // namespace

namespace {

// The blocks of a frequency file, read as velka reads them.
std::vector<tracker::SatelliteFrequencies> blocksIn(const std::string& path) {
    // No warning callback is given, so passed-over blocks are simply absent from the result.
    return tracker::readFrequencyFile(path).blocks;
}

// The same block, save its offsets, `linesAdded` lines further down.
void expectSameBlock(const tracker::SatelliteFrequencies& got,
                     const tracker::SatelliteFrequencies& want, int linesAdded) {
    // The offsets are left out because the caller compares them itself: they differ on purpose in
    // the block that was written. These are expectations, so a single mismatch does not hide the
    // others.
    EXPECT_EQ(got.satelliteName, want.satelliteName);
    EXPECT_EQ(got.downlinkHz, want.downlinkHz);
    EXPECT_EQ(got.uplinkHz, want.uplinkHz);
    EXPECT_EQ(got.mode, want.mode);
    EXPECT_EQ(got.inverting, want.inverting);
    EXPECT_EQ(got.doppler, want.doppler);
    EXPECT_EQ(got.lineNumber, want.lineNumber + linesAdded);
}

// Fills in just the name and the line, the two things by which writeOffsets finds a block; all
// other fields keep their defaults.
tracker::SatelliteFrequencies blockNamed(const std::string& name, int line) {
    tracker::SatelliteFrequencies block;
    block.satelliteName = name;
    block.lineNumber = line;
    return block;
}

}  // namespace

// Writing the offsets back: only the two offset lines of the one block change
// or are added, every other byte stays; read again, the file gives the same
// blocks with the new offsets in that one.
TEST(FrequencyFile, OffsetsAreWrittenIntoTheirBlockAndNothingElseChanges) {
    // One file before and after a single call of writeOffsets.
    struct Case {
        const char* what;
        std::string before;
        tracker::SatelliteFrequencies block;  // what velka holds of it: name and line
        // Downlink first, then uplink, in hertz, as in the rows' {420, -120}.
        tracker::FrequencyOffsets offsets;
        std::string after;
        // Counted from 0 among the blocks the reader returns.
        std::size_t target;  // the block's place in the file
        // Counts new lines only. A value changed in place adds none, so it is 1 where one offset
        // line was there and the other was missing.
        int linesAdded;
    };
    // Holds things that must come through untouched: a CP437 byte in a comment, and an offset line
    // in the AO-7 block that has the same name as the one added to SO-50.
    const std::string head =
        "; Frequenzen f\x81r velka\r\n"
        "\r\n"
        "SATELLIT: AO-7\r\n"
        "DOWNLINK: 145.9500\r\n"
        "UPLINK:   432.1500\r\n"
        "UPLINK-VERSATZ: -50\r\n"
        "\r\n"
        "satellit: SO-50   ; FM\r\n"
        "downlink: 436.795\r\n";
    // The added UPLINK-VERSATZ belongs right behind the modus line, the block's last entry. The
    // spelling of the entries here, in small letters, is kept.
    const std::string middle =
        "; a note inside the block\r\n"
        "uplink:   145.850\r\n"
        "modus: FM\r\n";
    // This comment still belongs to the block above, as no blank line parts them. The new line
    // goes in before it, so that it stays next to the block it speaks of.
    const std::string tail =
        "; the next one is linear\r\n"
        "\r\n"
        "SATELLIT: FO-29\r\n"
        "DOWNLINK: 435.850\r\n";
    const std::vector<Case> cases = {
        {"CR LF and comments: one value changed in place, the missing line added",
         head + "downlink-versatz:  +350   ; gefunden am 20.12.\r\n" + middle + tail,
         blockNamed("SO-50", 8),
         {420, -120},
         head + "downlink-versatz:  +420   ; gefunden am 20.12.\r\n" + middle +
             "UPLINK-VERSATZ: -120\r\n" + tail,
         1,
         1},
        {"LF without a line end at the end: the lines added with LF, still none at the end",
         "SATELLIT: A\nDOWNLINK: 1\n\nSATELLIT: B\nDOWNLINK: 2",
         blockNamed("B", 4),
         {5, -7},
         "SATELLIT: A\nDOWNLINK: 1\n\nSATELLIT: B\nDOWNLINK: 2\nDOWNLINK-VERSATZ: +5\n"
         "UPLINK-VERSATZ: -7",
         1,
         2},
        {"lone CR line ends",
         "SATELLIT: B\rDOWNLINK: 2\r",
         blockNamed("B", 1),
         {0, 1},
         "SATELLIT: B\rDOWNLINK: 2\rUPLINK-VERSATZ: +1\r",
         0,
         1},
        {"one line without any line end: CR LF, as the kit writes",
         "SATELLIT: B;DOWNLINK: 2",
         blockNamed("B", 1),
         {-3, 0},
         "SATELLIT: B;DOWNLINK: 2\r\nDOWNLINK-VERSATZ: -3",
         0,
         1},
        {"offsets back to 0: the line says 0, a missing one is not added",
         "SATELLIT: A\r\nDOWNLINK: 1\r\nUPLINK: 2\r\nDOWNLINK-VERSATZ:+350\r\n",
         blockNamed("A", 1),
         {0, 0},
         "SATELLIT: A\r\nDOWNLINK: 1\r\nUPLINK: 2\r\nDOWNLINK-VERSATZ:0\r\n",
         0,
         0},
        {"a byte order mark before an offset line, and Ctrl-Z: added before it, the rest kept",
         "\xEF\xBB\xBFuplink-versatz: 5\r\nSATELLIT: A\r\nDOWNLINK: 1\r\n\x1aSATELLIT: A\r\n"
         "garbage\r\n",
         blockNamed("A", 1),
         {3, -9},
         "\xEF\xBB\xBFuplink-versatz: -9\r\nSATELLIT: A\r\nDOWNLINK: 1\r\nDOWNLINK-VERSATZ: +3\r\n"
         "\x1aSATELLIT: A\r\ngarbage\r\n",
         0,
         1},
        {"two blocks of one name: the line tells them apart",
         "SATELLIT: A\nDOWNLINK: 1\n\nSATELLIT: A\nDOWNLINK: 2\n",
         blockNamed("A", 4),
         {10, 0},
         "SATELLIT: A\nDOWNLINK: 1\n\nSATELLIT: A\nDOWNLINK: 2\nDOWNLINK-VERSATZ: +10\n",
         1,
         1},
        {"a file edited since it was read: the first block of the name",
         "; a line put in front\nSATELLIT: A\nDOWNLINK: 1\n\nSATELLIT: A\nDOWNLINK: 2\n",
         blockNamed("A", 4),
         {10, 0},
         "; a line put in front\nSATELLIT: A\nDOWNLINK: 1\nDOWNLINK-VERSATZ: +10\n\nSATELLIT: "
         "A\nDOWNLINK: 2\n",
         0,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        dir.write("FUNK.DAT", c.before);
        // Read before the write, as the measure for everything that must not change.
        const std::vector<tracker::SatelliteFrequencies> before = blocksIn(dir.file("FUNK.DAT"));
        tracker::OffsetsWritten result =
            tracker::writeOffsets(dir.file("FUNK.DAT"), c.block, c.offsets);
        EXPECT_TRUE(result.written) << result.reason;
        EXPECT_EQ(dir.read("FUNK.DAT"), c.after);
        // Nothing else may remain in the directory, such as the temporary file used for writing.
        EXPECT_EQ(dir.list(), std::vector<std::string>{"FUNK.DAT"});

        const std::vector<tracker::SatelliteFrequencies> after = blocksIn(dir.file("FUNK.DAT"));
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            // Only blocks behind the target shift. The target keeps its own line number, because
            // new lines are put in after its last entry and not above its start.
            expectSameBlock(after[i], before[i], i > c.target ? c.linesAdded : 0);
            // The target must show the new offsets, each other block its old ones.
            EXPECT_EQ(after[i].offsets, i == c.target ? c.offsets : before[i].offsets) << i;
        }
    }
}

// The comparison goes by value, not by text: "+0350" is already 350, and the missing
// UPLINK-VERSATZ counts as the wanted 0. The call reports success without touching the file, so
// the odd spelling stays as well.
TEST(FrequencyFile, OffsetsAlreadyInTheFileLeaveItUnwritten) {
    testsupport::TempDir dir;
    const std::string content = "SATELLIT: A\r\nDOWNLINK: 1\r\nDOWNLINK-VERSATZ: +0350\r\n";
    dir.write("FUNK.DAT", content);
    // Read-only: any attempt to replace it would fail.
    ASSERT_EQ(::chmod(dir.file("FUNK.DAT").c_str(), 0444), 0);
    tracker::OffsetsWritten result =
        tracker::writeOffsets(dir.file("FUNK.DAT"), blockNamed("A", 1), {350, 0});
    EXPECT_TRUE(result.written) << result.reason;
    EXPECT_EQ(dir.read("FUNK.DAT"), content);
}

// A file that cannot be written, or no longer holds the block, says why in
// German, and the old file stays as it was with nothing beside it.
TEST(FrequencyFile, OffsetsThatCannotBeWrittenLeaveTheOldFile) {
    const std::string content =
        "SATELLIT: A\r\nDOWNLINK: 1\r\nDOWNLINK-VERSATZ: +350\r\n\r\nSATELLIT: B\r\n"
        "DOWNLINK: 2\r\nUPLINK-VERSATZ: 1\r\nUPLINK-VERSATZ: 2\r\n";
    // One refused write. The fields name the file made, what is done to it, the path handed to
    // writeOffsets and a part of the reason expected.
    struct Case {
        const char* what;
        std::string name;  // of the file written
        // Runs after the file has been written, since a read-only file could not be filled any
        // more.
        std::function<void(const testsupport::TempDir&, const std::string&)> setUp;
        std::string path;  // the path given, under the directory; empty: the file's
        tracker::SatelliteFrequencies block;
        tracker::FrequencyOffsets offsets;
        std::string reason;
    };
    // ASSERT_EQ returns from the function it stands in, here just the lambda, which therefore has
    // to return void. If chmod fails, the test is marked as failed but the row still runs on.
    auto readOnly = [](const testsupport::TempDir& dir, const std::string& name) {
        ASSERT_EQ(::chmod(dir.file(name).c_str(), 0444), 0);
    };
    auto nothing = [](const testsupport::TempDir&, const std::string&) {};
    // The temporary file beside it, ".NAME.XXXXXX", is a name too long for
    // the file system even where root may write everything.
    const std::string longName(250, 'F');
    // The long name itself fits the usual limit of 255 bytes with its 250. The temporary name
    // needs a dot, the 250, another dot and six more characters, 258 in all, and is refused.
    const std::vector<Case> cases = {
        {"a read-only file",
         "FUNK.DAT",
         readOnly,
         "",
         blockNamed("A", 1),
         {1, 0},
         std::string("FUNK.DAT läßt sich nicht schreiben: schreibgeschützt oder keine "
                     "gewöhnliche Datei"_cp437)},
        {"a name whose temporary file cannot be made",
         longName,
         nothing,
         "",
         blockNamed("A", 1),
         {1, 0},
         std::string(" läßt sich nicht schreiben: Name zu lang"_cp437)},
        {"no block of that name any more",
         "FUNK.DAT",
         nothing,
         "",
         blockNamed("C", 1),
         {1, 0},
         "kein Block \"C\" mehr in "},
        {"an offset line twice in the block, written since",
         "FUNK.DAT",
         nothing,
         "",
         blockNamed("B", 5),
         {0, 3},
         "UPLINK-VERSATZ steht zweimal im Block \"B\""},
        {"an offset beyond a megahertz",
         "FUNK.DAT",
         nothing,
         "",
         blockNamed("A", 1),
         {0, -1000001},
         "Versatz -1000001 Hz liegt nicht zwischen -1000000 und +1000000 Hz"},
        {"a path through a regular file",
         "FUNK.DAT",
         nothing,
         "FUNK.DAT/FUNK.DAT",
         blockNamed("A", 1),
         {1, 0},
         "FUNK.DAT/FUNK.DAT nicht gefunden"},
        {"a file that is gone",
         "FUNK.DAT",
         nothing,
         "OTHER.DAT",
         blockNamed("A", 1),
         {1, 0},
         "OTHER.DAT nicht gefunden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        dir.write(c.name, content);
        c.setUp(dir, c.name);
        // An empty path means the file just written. The other rows aim beside it, and the file
        // must then stay as it was too.
        const std::string path = dir.file(c.path.empty() ? c.name : c.path);
        tracker::OffsetsWritten result = tracker::writeOffsets(path, c.block, c.offsets);
        EXPECT_FALSE(result.written);
        // Searched for inside the reason, since the full text can also carry the path of the
        // temporary directory, which differs from run to run.
        EXPECT_NE(result.reason.find(c.reason), std::string::npos) << result.reason;
        // The reason has to fit on one line of output, so it may not contain a line break.
        EXPECT_EQ(result.reason.find('\n'), std::string::npos);
        EXPECT_EQ(dir.read(c.name), content);
        // Checked by name as well as by content: a failed attempt must clear away what it began.
        EXPECT_EQ(dir.list(), std::vector<std::string>{c.name});
    }
}

// The file itself stays writable here; it is the directory that forbids new names. The write must
// fail all the same, and not fall back on changing the old file in place.
TEST(FrequencyFile, OffsetsInAReadOnlyDirectoryLeaveTheOldFile) {
    // Root is not bound by the permission bits, so the write would succeed and the expectations
    // below would fail for no good reason.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only directory all the same";
    testsupport::TempDir dir;
    const std::string content = "SATELLIT: A\nDOWNLINK: 1\n";
    dir.write("FUNK.DAT", content);
    // Takes away the right to create, rename or remove entries. It is given back right after the
    // call and before the first check, so that the directory can be cleared away whatever the
    // checks find.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
    tracker::OffsetsWritten result =
        tracker::writeOffsets(dir.file("FUNK.DAT"), blockNamed("A", 1), {1, 2});
    ::chmod(dir.path().c_str(), 0755);
    EXPECT_FALSE(result.written);
    // The system's error appears in German and in CP437, hence the literal's suffix; without it
    // the umlauts would be compared as other bytes.
    EXPECT_NE(result.reason.find(" läßt sich nicht schreiben: keine Berechtigung"_cp437),
              std::string::npos)
        << result.reason;
    EXPECT_EQ(dir.read("FUNK.DAT"), content);
    // Listing needs only the right to read, so this would show a leftover even if the attempt had
    // got as far as a temporary file.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"FUNK.DAT"});
}
