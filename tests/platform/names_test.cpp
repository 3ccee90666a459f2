/*
 * Checks how names are matched to directory entries without regard to ASCII letter case, and how
 * .SAT files are searched for. Lookups by path, by DirectoryIndex and by SatFileSearch all run on
 * real files in a temporary directory, and the expected results are the spellings on disk, not
 * those asked for. Several tests put names side by side that differ only in case, so they need a
 * file system that keeps such names apart. An index is built from the directory as it stands, so
 * the files have to be written before it.
 */
#include "platform/names.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/dirsearch.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::TempDir;

// Directory and file are both stored in a spelling other than the one asked for, so each component
// has to be matched by itself.
TEST(Names, MatchEachComponentWithoutRegardToCase) {
    TempDir dir;
    ::mkdir(dir.file("Fonts").c_str(), 0755);
    dir.write("Fonts/main.res", "x");
    EXPECT_EQ(platform::findExisting(dir.path() + "/FONTS/MAIN.RES"), dir.file("Fonts/main.res"));
    EXPECT_EQ(platform::findExisting(dir.path() + "/fonts/Main.Res"), dir.file("Fonts/main.res"));
    EXPECT_FALSE(platform::findExisting(dir.path() + "/FONTS/OTHER.RES").has_value());
    EXPECT_FALSE(platform::findExisting(dir.path() + "/NONE/MAIN.RES").has_value());
    // A new file goes into the directory found, under the name as formed.
    EXPECT_EQ(platform::resolveForWriting(dir.path() + "/FONTS/NEW.RES"),
              dir.file("Fonts/NEW.RES"));
    // A name that exists in another case resolves to the entry on disk, so writing replaces that
    // file instead of adding a second spelling beside it.
    EXPECT_EQ(platform::resolveForWriting(dir.path() + "/FONTS/MAIN.RES"),
              dir.file("Fonts/main.res"));
    // A missing directory gives no path; only the last component may be new.
    EXPECT_FALSE(platform::resolveForWriting(dir.path() + "/NONE/NEW.RES").has_value());
}

TEST(Names, ExactMatchWinsOverOtherCases) {
    TempDir dir;
    dir.write("a.sat", "lower");
    dir.write("A.SAT", "upper");
    EXPECT_EQ(platform::findExisting(dir.file("A.SAT")), dir.file("A.SAT"));
    EXPECT_EQ(platform::findExisting(dir.file("a.sat")), dir.file("a.sat"));
}

TEST(Names, CaseFoldingIsAsciiOnly) {
    EXPECT_TRUE(platform::equalsIgnoringCase("Oscar13.SAT", "OSCAR13.sat"));
    EXPECT_FALSE(platform::equalsIgnoringCase("\x84", "\x8e"));  // CP437 ä and Ä stay distinct
    // A name is not equal to a longer one that begins with it.
    EXPECT_FALSE(platform::equalsIgnoringCase("ab", "abc"));
}

TEST(Names, LowerAsciiTurnsOnlyTheAsciiLetters) {
    EXPECT_EQ(platform::lowerAscii("OSCAR-13.Sat"), "oscar-13.sat");
    EXPECT_EQ(platform::lowerAscii("\x8e@[Z]"), "\x8e@[z]");  // CP437 Ä, and the neighbours of A-Z
    EXPECT_EQ(platform::lowerAscii(""), "");
}

TEST(DirectoryIndex, FindsExactNamesFirstThenAnyLetterCase) {
    TempDir dir;
    dir.write("oscar13.sat", "a");
    dir.write("Oscar13.SAT", "b");
    dir.write("AO40.SAT", "c");
    platform::DirectoryIndex index(dir.path());
    EXPECT_TRUE(index.listed());
    struct Case {
        const char* name;
        const char* found;
    } cases[] = {
        {"AO40.SAT", "AO40.SAT"},
        {"ao40.sat", "AO40.SAT"},
        {"Oscar13.SAT", "Oscar13.SAT"},  // exact, though another case may come first
        {"oscar13.sat", "oscar13.sat"},
        {"UO11.SAT", ""},
        {"AO40.SA", ""},
    };
    // An empty string is the answer for a name that was not found.
    for (const auto& c : cases) EXPECT_EQ(index.find(c.name), c.found) << c.name;
    // No such file is written to disk, so the next lookup can succeed only through the entry added
    // here.
    index.add("UO11.SAT");
    EXPECT_EQ(index.find("uo11.sat"), "UO11.SAT");
    index.add("ao40.sat");  // a name the program created beside an old one
    EXPECT_EQ(index.find("ao40.sat"), "ao40.sat");
    // Neither AO40.SAT nor ao40.sat is an exact match for this spelling, so the order of entry
    // decides.
    EXPECT_EQ(index.find("Ao40.Sat"), "AO40.SAT");  // the entry that was there first
}

// The names of `dir` in the order the directory delivers them.
std::vector<std::string> directoryOrder(const std::string& dir) {
    // The list is left unsorted and includes the entries "." and ".."; a directory that cannot be
    // opened gives an empty one.
    std::vector<std::string> names;
    DIR* d = ::opendir(dir.c_str());
    while (dirent* entry = d != nullptr ? ::readdir(d) : nullptr) names.emplace_back(entry->d_name);
    if (d != nullptr)
        ::closedir(d);
    return names;
}

// Which of the five spellings comes first is up to the file system, so the test reads the order
// itself and expects the index to agree.
TEST(DirectoryIndex, TheFirstEntryInDirectoryOrderWins) {
    TempDir dir;
    const std::set<std::string> spellings = {"oscar13.sat", "Oscar13.SAT", "OSCAR13.sat",
                                             "osCAR13.SAT", "OSCAR13.SAt"};
    for (const auto& name : spellings) dir.write(name, "x");
    std::string first;
    for (const auto& name : directoryOrder(dir.path())) {
        // Passes over "." and "..", which are not among the files written.
        if (spellings.count(name) != 0) {
            first = name;
            break;
        }
    }
    ASSERT_FALSE(first.empty());
    platform::DirectoryIndex index(dir.path());
    EXPECT_EQ(index.find("Oscar13.Sat"), first);  // a spelling that is not on disk
}

TEST(DirectoryIndex, AMissingDirectoryLooksEachNameUpOnDisk) {
    TempDir dir;
    dir.write("A.SAT", "x");
    platform::DirectoryIndex index(dir.file("missing"));
    EXPECT_FALSE(index.listed());
    // A.SAT lies one level up, in the parent of the missing directory, and must not be picked up
    // from there.
    EXPECT_EQ(index.find("A.SAT"), "");  // not in the directory named, wherever else
    ::mkdir(dir.file("missing").c_str(), 0755);
    dir.write("missing/B.SAT", "x");
    // Made after the index: found on disk, as the entry is written there.
    EXPECT_EQ(index.find("b.sat"), "B.SAT");
    EXPECT_EQ(index.find("c.sat"), "");
}

TEST(SatFileSearch, DeliversVisibleSatNamesWithTheirKind) {
    TempDir dir;
    // The last five must not turn up: two begin with a dot, two have another ending, and SAT has
    // no dot before it.
    for (const char* name :
         {"a.SAT", "b.sat", "C.Sat", ".hidden.SAT", ".SAT", "x.SATX", "y.txt", "SAT"}) {
        dir.write(name, "x");
    }
    ::mkdir(dir.file("dir.SAT").c_str(), 0755);
    ::mkfifo(dir.file("pipe.SAT").c_str(), 0644);
    ::symlink("nowhere", dir.file("dangling.SAT").c_str());
    ::symlink("a.SAT", dir.file("link.SAT").c_str());
    ::symlink("/dev/null", dir.file("null.SAT").c_str());
    ::mkfifo(dir.file(".hiddenpipe.SAT").c_str(), 0644);
    using platform::FileKind;
    // Kinds are those of a link's target: link.SAT leads to a.SAT and counts as regular, null.SAT
    // as a device. A link whose target does not exist has a kind of its own.
    std::map<std::string, FileKind> found;
    platform::SatFileSearch search(dir.path());
    while (auto entry = search.nextEntry()) found[entry->path] = entry->kind;
    EXPECT_EQ(found, (std::map<std::string, FileKind>{
                         {dir.file("a.SAT"), FileKind::Regular},
                         {dir.file("b.sat"), FileKind::Regular},
                         {dir.file("C.Sat"), FileKind::Regular},
                         {dir.file("link.SAT"), FileKind::Regular},
                         {dir.file("dir.SAT"), FileKind::Directory},
                         {dir.file("pipe.SAT"), FileKind::Fifo},
                         {dir.file("dangling.SAT"), FileKind::DanglingLink},
                         {dir.file("null.SAT"), FileKind::Device},
                     }));
    // next() gives the regular ones alone: the data set files.
    std::set<std::string> regular;
    // The first search has been run to its end, so a new one is needed to go through the directory
    // again.
    platform::SatFileSearch files(dir.path());
    while (auto path = files.next()) regular.insert(*path);
    EXPECT_EQ(regular, (std::set<std::string>{dir.file("a.SAT"), dir.file("b.sat"),
                                              dir.file("C.Sat"), dir.file("link.SAT")}));
}

}  // namespace
