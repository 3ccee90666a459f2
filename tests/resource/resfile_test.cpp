/*
 * Runs the resource file layer on real files in a temporary directory and compares what it leaves
 * there with bytes put together by hand. A test usually builds an image with the resbytes helpers,
 * writes it as TEST.RES, opens it through the fixture, calls the layer and reads the file back by
 * name. The handle is still open at that read, so a change has to be visible in the file when the
 * call returns. Files given to the fixture are closed after the test; tests that hold a
 * ResourceFile of their own close it themselves.
 */
#include "resource/resfile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <deque>
#include <string>
#include <vector>

#include "tests/resource/resource_bytes.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace resbytes;
using resource::FileHandle;
using resource::ResourceEntryHeader;
using resource::ResourceFile;
using resource::ResourceType;

// Copies at most four characters and stops at the zero; the value-initialised array leaves the
// rest zero, so a short text gives a zero-padded type.
ResourceType typeOf(const char* text) {
    ResourceType t{};
    for (int i = 0; i < 4 && text[i] != 0; ++i) t[static_cast<std::size_t>(i)] = text[i];
    return t;
}

// A resource file in a fresh directory, opened through the layer.
class LayerTest : public ::testing::Test {
  protected:
    // A close that reports an error fails the test, even when all its own checks passed.
    void TearDown() override {
        for (ResourceFile& file : files_) EXPECT_EQ(file.close(), 0);
    }
    std::string put(const std::string& bytes, const std::string& name = "TEST.RES") {
        dir_.write(name, bytes);
        return dir_.file(name);
    }
    // The image always goes to TEST.RES, so a second call in one test would overwrite the file
    // behind the first handle.
    ResourceFile& open(const std::string& bytes) {
        return keep(resource::openResourceFile(put(bytes)));
    }
    // Opens what is on disk without writing it first. The result is not entered in files_, so the
    // caller has to close it.
    ResourceFile reopen() { return resource::openResourceFile(dir_.file("TEST.RES")); }
    // An opened file, which stays open to the end of the test.
    ResourceFile& keep(ResourceFile file) {
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. A failed open is still stored and returned.
        EXPECT_TRUE(file);
        files_.push_back(std::move(file));
        return files_.back();
    }
    std::string bytes() const { return dir_.read("TEST.RES"); }

    testsupport::TempDir dir_;
    // A deque because push_back leaves references to its elements valid; the ones handed out by
    // open() would dangle if a vector grew. Declared after dir_, it is also destroyed before the
    // directory.
    std::deque<ResourceFile> files_;
};

TEST_F(LayerTest, NewFileIsTheBareHeaderAndReplacesAnOldOne) {
    // Longer than the 75-byte header, so any old bytes left behind it would show in the size.
    dir_.write("TEST.RES", std::string(500, 'x'));
    ASSERT_TRUE(resource::createResourceFile(dir_.file("TEST.RES"), "My fonts"));
    // 8 bytes of magic, 8 of text and 57 zeros to fill the 65-byte description, then a zero count
    // of 2 bytes: 75 in all.
    std::string expected =
        "PAKKRSRC" + std::string("My fonts") + std::string(57, '\0') + std::string(2, '\0');
    EXPECT_EQ(bytes().size(), 75u);
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(resource::createResourceFile(dir_.file("missing/TEST.RES"), "x"));
}

TEST_F(LayerTest, OpenRefusesWhatIsNoResourceFile) {
    std::string good = header("d", 0);
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::vector<Case> cases = {{"74 bytes", good.substr(0, 74)},
                               {"empty", ""},
                               {"lower-case magic", "pakkrsrc" + good.substr(8)}};
    // One flipped bit in each of the eight positions in turn shows that the whole magic is
    // compared, not just its start.
    for (std::size_t i = 0; i < 8; ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        cases.push_back({"magic byte changed", bad});
    }
    for (const auto& c : cases) {
        EXPECT_FALSE(resource::openResourceFile(put(c.bytes, "BAD.RES"))) << c.what;
    }
    // Nothing but the header and the magic is checked: a wild count is accepted.
    EXPECT_TRUE(resource::openResourceFile(put(header("d", 999), "OK.RES")));

    EXPECT_FALSE(resource::openResourceFile(dir_.file("NONE.RES")));
    std::string readOnly = put(good, "RO.RES");
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(resource::openResourceFile(readOnly));
}

TEST_F(LayerTest, ShortDirectoryEndsEveryWalk) {
    // Count 3, but the file ends six bytes into the second entry header.
    std::string data =
        header("d", 3) + entry("FONT", 4, "abcd") + entry("GRAF", 9, "").substr(0, 6);
    ResourceFile& h = open(data);
    std::vector<std::uint32_t> seen;
    // False although the visitor never asked to stop: the count promises three entries and the
    // second header cannot be read whole.
    EXPECT_FALSE(h.forEachResource([&](ResourceEntryHeader& e, FileHandle, std::uint16_t) {
        seen.push_back(e.number);
        return true;
    }));
    EXPECT_EQ(seen, std::vector<std::uint32_t>{4});
    // Found before the walk gets to the damaged place, so the short directory does no harm here.
    EXPECT_TRUE(h.resourceExists(typeOf("FONT"), 4));
    EXPECT_FALSE(h.resourceExists(typeOf("GRAF"), 9));
    EXPECT_EQ(h.findFreeNumber(typeOf("FONT")), 0u);
    // Appending needs the end of the last counted entry, which cannot be reached. The refusal must
    // come before anything is written, as the byte comparison below checks.
    EXPECT_FALSE(h.appendResource(typeOf("PDRV"), 1, 2, "xy"));
    EXPECT_FALSE(h.removeResource(typeOf("GRAF"), 9));
    EXPECT_EQ(bytes(), data);
}

TEST_F(LayerTest, VisitorStartsAtTheDataAndCanStopTheWalk) {
    ResourceFile& h =
        open(file("d", {{"FONT", 1, "hello"}, {"GRAF", 2, "world!"}, {"SCAN", 3, "x"}}));
    std::vector<std::string> data;
    std::vector<std::uint16_t> indexes;
    EXPECT_TRUE(h.forEachResource([&](ResourceEntryHeader& e, FileHandle f, std::uint16_t i) {
        // The handle stands at the first data byte, so reading e.size bytes gives exactly this
        // entry's data. The read also moves the handle, and the walk must still find the next
        // entry.
        std::string buf(e.size, '\0');
        EXPECT_EQ(platform::fileRead(f, buf.data(), e.size), e.size);
        e.number = 77;  // a changed copy must not disturb the walk
        data.push_back(buf);
        indexes.push_back(i);
        return true;
    }));
    EXPECT_EQ(data, (std::vector<std::string>{"hello", "world!", "x"}));
    EXPECT_EQ(indexes, (std::vector<std::uint16_t>{0, 1, 2}));
    int calls = 0;
    // The first call returns 1 < 2, true, and the second 2 < 2, false, so the third entry is never
    // visited. A stopped walk returns false, just as a short directory does.
    EXPECT_FALSE(h.forEachResource(
        [&](ResourceEntryHeader&, FileHandle, std::uint16_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
}

TEST_F(LayerTest, AppendToEmptyFilePutsHeaderAt75AndDataAt85) {
    ResourceFile& h = open(header("d", 0));
    ASSERT_TRUE(h.appendResource(typeOf("FONT"), 0x01020304, 3, "abc"));
    // The number is stored low byte first. The entry header takes 4 + 4 + 2 = 10 bytes, which puts
    // the data at 75 + 10 = 85.
    std::string expected =
        header("d", 1) + "FONT" + std::string("\x04\x03\x02\x01", 4) + le16(3) + "abc";
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(bytes().substr(85), "abc");
}

TEST_F(LayerTest, AppendRefusesNumberFFFFFFFFAndAFullFile) {
    std::string data = file("d", {{"FONT", 0, "a"}});
    ResourceFile& h = open(data);
    // The highest number is refused; it is also what parseArguments yields when no /N is given.
    EXPECT_FALSE(h.appendResource(typeOf("FONT"), 0xFFFFFFFF, 1, "b"));
    EXPECT_EQ(bytes(), data);

    // 65535 resources: the count must not wrap to 0.
    std::string full = header("full", 65535);
    // Entries without data are 10 bytes each, which keeps the largest possible directory at
    // 655,425 bytes.
    for (std::uint32_t i = 0; i < 65535; ++i) full += entry("NULL", i, "");
    ResourceFile f = resource::openResourceFile(put(full, "FULL.RES"));
    ASSERT_TRUE(f);
    EXPECT_TRUE(f.resourceExists(typeOf("NULL"), 65534));
    EXPECT_FALSE(f.appendResource(typeOf("FONT"), 1, 1, "x"));
    f.close();
    EXPECT_EQ(dir_.read("FULL.RES"), full);
}

TEST_F(LayerTest, RemovingTheMiddleOfThreeLeaves17StaleBytes) {
    // With their 10-byte headers the entries take 15, 17 and 19 bytes.
    std::string e1 = entry("FONT", 1, pattern(5, 'a'));
    std::string e2 = entry("FONT", 2, pattern(7, 'A'));
    std::string e3 = entry("GRAF", 3, pattern(9, '0'));
    std::string original = header("d", 3) + e1 + e2 + e3;
    ResourceFile& h = open(original);
    ASSERT_TRUE(h.removeResource(typeOf("FONT"), 2));
    // The third entry moves down 17 bytes over the second, and the file keeps its length of 126.
    // The valid part ends at 75 + 15 + 19 = 109, and the 17 bytes behind it are still the old tail
    // of the third entry.
    std::string expected = header("d", 2) + e1 + e3 + original.substr(original.size() - 17);
    EXPECT_EQ(bytes(), expected);
    EXPECT_FALSE(h.resourceExists(typeOf("FONT"), 2));
    EXPECT_TRUE(h.resourceExists(typeOf("GRAF"), 3));
}

TEST_F(LayerTest, RemovingTheLastMovesNothingAndAppendOverwritesTheStaleBytes) {
    std::string e1 = entry("FONT", 1, pattern(5, 'a'));
    std::string e2 = entry("FONT", 2, pattern(7, 'A'));
    std::string e3 = entry("GRAF", 3, pattern(9, '0'));
    std::string original = header("d", 3) + e1 + e2 + e3;
    ResourceFile& h = open(original);
    ASSERT_TRUE(h.removeResource(typeOf("GRAF"), 3));
    EXPECT_EQ(bytes(), header("d", 2) + e1 + e2 + e3);
    // The stale copy behind the count is no resource any more.
    EXPECT_FALSE(h.resourceExists(typeOf("GRAF"), 3));

    ASSERT_TRUE(h.appendResource(typeOf("PDRV"), 8, 2, "zz"));
    std::string e4 = entry("PDRV", 8, "zz");
    // The new entry is 12 bytes long and lands on the 19 bytes of the removed one, so the last 7
    // of those remain behind it.
    EXPECT_EQ(bytes(), header("d", 3) + e1 + e2 + e4 + e3.substr(e4.size()));
}

TEST_F(LayerTest, RemoveFindsTheFirstOfEqualEntriesOnly) {
    std::string first = entry("FONT", 7, "first");
    std::string second = entry("FONT", 7, "second");
    std::string other = entry("FONT", 8, "x");
    ResourceFile& h = open(header("d", 3) + other + first + second);
    EXPECT_TRUE(h.resourceExists(typeOf("FONT"), 7));
    ASSERT_TRUE(h.removeResource(typeOf("FONT"), 7));
    std::string after = bytes();
    // Only the part covered by the count is compared; stale bytes may follow it. FONT 7 still
    // exists afterwards through its second copy.
    EXPECT_EQ(after.substr(0, 75 + other.size() + second.size()), header("d", 2) + other + second);
    EXPECT_TRUE(h.resourceExists(typeOf("FONT"), 7));
    EXPECT_FALSE(h.removeResource(typeOf("font"), 8));  // types are case-sensitive
}

TEST_F(LayerTest, FindFreeNumberCountsOnlyItsOwnType) {
    ResourceFile& h = open(file("d", {{"FONT", 0, "a"},
                                      {"FONT", 1, "b"},
                                      {"GRAF", 3, "c"},
                                      {"FONT", 2, "d"},
                                      {"FONT", 5, "e"}}));
    // An arbitrary position inside the header; findFreeNumber has to put the handle back there
    // after its walk.
    ASSERT_EQ(platform::fileSeek(h.handle(), 80, platform::SeekOrigin::start), 80u);
    // FONT has 0, 1, 2 and 5, so the lowest gap is 3. GRAF 3 does not count for FONT, and GRAF
    // itself starts free at 0.
    EXPECT_EQ(h.findFreeNumber(typeOf("FONT")), 3u);
    EXPECT_EQ(platform::fileTell(h.handle()), 80u);
    EXPECT_EQ(h.findFreeNumber(typeOf("GRAF")), 0u);
    EXPECT_EQ(h.findFreeNumber(typeOf("font")), 0u);

    // A resource of size 0 may be added with a null data pointer. With 3 and then 4 added, 0 to 5
    // are taken and the answer jumps to 6.
    ASSERT_TRUE(h.appendResource(typeOf("FONT"), 3, 0, nullptr));
    EXPECT_EQ(h.findFreeNumber(typeOf("FONT")), 4u);
    ASSERT_TRUE(h.appendResource(typeOf("FONT"), 4, 0, nullptr));
    EXPECT_EQ(h.findFreeNumber(typeOf("FONT")), 6u);
    ASSERT_TRUE(h.removeResource(typeOf("FONT"), 1));
    EXPECT_EQ(h.findFreeNumber(typeOf("FONT")), 1u);
}

TEST_F(LayerTest, WhatAnOpenFileKnowsEndsWithIt) {
    put(file("d", {{"FONT", 0, "a"}}));
    {
        ResourceFile a = reopen();
        // Makes the first object walk the directory before the second one changes it, so anything
        // remembered past close() would show up below as a missing FONT 1.
        EXPECT_EQ(a.findFreeNumber(typeOf("FONT")), 1u);
        ASSERT_EQ(a.close(), 0);
    }
    {
        ResourceFile b = reopen();
        ASSERT_TRUE(b.appendResource(typeOf("FONT"), 1, 1, "b"));
        ASSERT_EQ(b.close(), 0);
    }
    // Opened anew (very likely under the handle the first one had), the file
    // is walked as it is now, not as the first one found it.
    ResourceFile c = reopen();
    EXPECT_TRUE(c.resourceExists(typeOf("FONT"), 1));
    EXPECT_EQ(c.findFreeNumber(typeOf("FONT")), 2u);
    ASSERT_TRUE(c.appendResource(typeOf("GRAF"), 5, 1, "g"));
    ASSERT_EQ(c.close(), 0);
    EXPECT_EQ(bytes(), file("d", {{"FONT", 0, "a"}, {"FONT", 1, "b"}, {"GRAF", 5, "g"}}));
}

TEST_F(LayerTest, ADescriptionWithoutZeroShowsItsWholeFieldOnly) {
    // The description fills all 65 bytes and has no closing zero, so the text must end at the
    // width of the field.
    std::string raw = "PAKKRSRC" + std::string(65, 'D') + le16(0) + entry("FONT", 0, "");
    ResourceFile& h = open(raw.substr(0, 75));
    resource::ResourceFileHeader header;
    ASSERT_TRUE(h.readResourceHeader(header));
    EXPECT_EQ(resource::descriptionText(header), std::string(65, 'D'));
}

}  // namespace
