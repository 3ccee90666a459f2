// The list of the data set files of a directory, for picking the nine.
#include "tracker/station/filelist.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

// Swaps three texts of the fixture for the arguments by searching for them. The fixture must hold
// all three: find would give npos otherwise, and replace throws std::out_of_range there. Each
// search runs over the text already changed, so a name that itself held the old epoch would be hit
// in its place.
std::string dataSet(const std::string& name, const std::string& epoch,
                    const std::string& eccentricity = "0.7128") {
    std::string text =
        testsupport::readFile(testsupport::sourcePath("tests/fixtures/tracker/test57.sat"));
    text.replace(text.find("TEST-57"), 7, name);
    text.replace(text.find("91053.11379"), 11, epoch);
    text.replace(text.find("0.7128"), 6, eccentricity);
    return text;
}

TEST(DataSetFileList, EveryFileSortedBySatelliteName) {
    TempDir dir;
    dir.write("SAUO-50).SAT", dataSet("SAUDISAT1C(SO-50)", "18020.85805703"));
    dir.write("OSCAO-7).SAT", dataSet("OSCAR7(AO-7)", "18020.92882759"));
    dir.write("ao-7b.sat", dataSet("oscar7(AO-7)", "18019.5"));
    // An eccentricity of 1.0000 keeps the set from loading, yet the entry still shows its name and
    // epoch.
    dir.write("BAD.SAT", dataSet("BADSAT", "18001.0", "1.0000"));
    dir.write("NONAME.SAT", "");
    // These last three must stay out of the list. NOTE.TXT and .HIDDEN.SAT hold good data, so just
    // their names exclude them; FOLDER.SAT has a fitting name but is a directory.
    dir.write("NOTE.TXT", dataSet("NOTE", "18001.0"));
    dir.write(".HIDDEN.SAT", dataSet("HIDDEN", "18001.0"));
    ::mkdir(dir.file("FOLDER.SAT").c_str(), 0755);

    const auto entries = tracker::listDataSetFiles(dir.path());
    // OSCAO-7).SAT precedes ao-7b.sat because 'O' (0x4F) is below 'a' (0x61): file names are
    // compared with their case. The epochs, 18020 before 18019, show that age plays no part.
    struct Expected {
        const char* fileName;
        const char* name;
        const char* epoch;
        bool loads;
    };
    // Letter case does not order: OSCAR7 and oscar7 are equal, their file names decide.
    const std::vector<Expected> expected = {
        {"NONAME.SAT", "", "", false},
        {"BAD.SAT", "BADSAT", "18001.0", false},
        {"OSCAO-7).SAT", "OSCAR7(AO-7)", "18020.92882759", true},
        {"ao-7b.sat", "oscar7(AO-7)", "18019.5", true},
        {"SAUO-50).SAT", "SAUDISAT1C(SO-50)", "18020.85805703", true},
    };
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].fileName, expected[i].fileName) << i;
        EXPECT_EQ(entries[i].satelliteName, expected[i].name) << i;
        EXPECT_EQ(entries[i].epochText, expected[i].epoch) << i;
        EXPECT_EQ(entries[i].loads, expected[i].loads) << i;
    }
    EXPECT_EQ(entries[0].reason, "ist leer");
}

TEST(DataSetFileList, PrintedInColumns) {
    // The second entry overruns the file name column with 20 characters: nothing is cut, one blank
    // still parts the columns, and the rest of the line moves right.
    std::vector<tracker::DataSetFileEntry> entries = {
        {"OSCAO-7).SAT", "OSCAR7(AO-7)", "18020.92882759", true, ""},
        {"A-VERY-LONG-NAME.SAT", "A-NAME-OF-THIRTY-CHARACTERS-XY", "18001.0", true, ""},
        {"EMPTY.SAT", "", "", false, "ist leer"},
    };
    TempDir dir;
    const int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    {
        // The inner scope ends the life of out before its descriptor is closed.
        platform::ConsoleOut out(fd, platform::ConsoleEncoding::Cp437);
        tracker::printDataSetFiles(entries, out);
        EXPECT_TRUE(out.flush());
    }
    ::close(fd);
    EXPECT_EQ(dir.read("out"),
              "OSCAO-7).SAT  OSCAR7(AO-7)                    18020.92882759\n"
              "A-VERY-LONG-NAME.SAT A-NAME-OF-THIRTY-CHARACTERS-XY  18001.0\n"
              "EMPTY.SAT                                      (wird nicht geladen: ist leer)\n");
}

}  // namespace
