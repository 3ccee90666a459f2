#include "platform/binfile.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "tests/support/fault_injection.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace platform;

TEST(BinFile, ReadsWritesAndSeeksWithCounts) {
    testsupport::TempDir dir;
    FileHandle h = fileCreate(dir.file("DATA.BIN"));
    ASSERT_NE(h, noFileHandle);
    EXPECT_EQ(fileWrite(h, "abcdefgh", 8), 8u);
    EXPECT_EQ(fileTell(h), 8u);
    EXPECT_EQ(fileSeek(h, 2, SeekOrigin::start), 2u);
    char buf[16] = {};
    EXPECT_EQ(fileRead(h, buf, 16), 6u);  // the rest of the file
    EXPECT_EQ(std::string(buf, 6), "cdefgh");
    EXPECT_EQ(fileRead(h, buf, 4), 0u);  // end of file
    EXPECT_EQ(fileSeek(h, static_cast<std::uint32_t>(-3), SeekOrigin::current), 5u);
    EXPECT_EQ(fileSeek(h, static_cast<std::uint32_t>(-6), SeekOrigin::current), badFilePosition);
    EXPECT_EQ(fileSeek(h, 100, SeekOrigin::start), 100u);  // beyond the end is allowed
    EXPECT_EQ(fileClose(h), 0);

    // A closed or never opened handle fails every way.
    EXPECT_EQ(fileRead(h, buf, 1), 0u);
    EXPECT_EQ(fileWrite(h, "x", 1), 0u);
    EXPECT_EQ(fileSeek(h, 0, SeekOrigin::start), badFilePosition);
    EXPECT_EQ(fileTell(h), badFilePosition);
    EXPECT_NE(fileClose(h), 0);
    EXPECT_NE(fileClose(noFileHandle), 0);

    // Creating truncates.
    h = fileCreate(dir.file("DATA.BIN"));
    ASSERT_NE(h, noFileHandle);
    fileClose(h);
    EXPECT_EQ(dir.read("DATA.BIN"), "");
}

TEST(BinFile, NoHandleIsZeroEvenWhenDescriptorZeroIsFree) {
    testsupport::TempDir dir;
    dir.write("A.BIN", "x");
    int saved = ::dup(0);
    ::close(0);
    FileHandle h = fileOpen(dir.file("A.BIN"));
    char c = 0;
    std::uint32_t got = fileRead(h, &c, 1);
    fileClose(h);
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_NE(h, noFileHandle);
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(c, 'x');
}

TEST(BinFile, NamesAreFoundAsDosFoundThem) {
    testsupport::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    ::mkdir(dir.file("c:").c_str(), 0755);
    dir.write("sub/fonts.res", "lower");
    dir.write("c:/FONTS.RES", "drive");
    struct Case {
        std::string name;
        bool found;
    };
    Case cases[] = {
        {dir.file("SUB/FONTS.RES"), true},
        {dir.path() + "\\SUB\\Fonts.Res", true},
        {dir.file("sub/other.res"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileExists(c.name), c.found) << c.name;
        FileHandle h = fileOpen(c.name);
        EXPECT_EQ(h != noFileHandle, c.found) << c.name;
        if (h)
            fileClose(h);
    }
    // A drive prefix names nothing, even beside a directory called "c:".
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_FALSE(fileExists("C:\\FONTS.RES"));
    EXPECT_FALSE(fileExists("c:/FONTS.RES"));
    EXPECT_EQ(fileOpen("C:FONTS.RES"), noFileHandle);
    EXPECT_EQ(fileCreate("C:NEW.RES"), noFileHandle);

    // Writing to an existing name in another case keeps the name on disk.
    FileHandle h = fileCreate(dir.file("SUB/FONTS.RES"));
    ASSERT_NE(h, noFileHandle);
    fileClose(h);
    EXPECT_EQ(dir.read("sub/fonts.res"), "");
    EXPECT_FALSE(dir.exists("sub/FONTS.RES"));
}

TEST(BinFile, EraseRenameAndSameFile) {
    testsupport::TempDir dir;
    dir.write("old.bin", "old");
    dir.write("new.tmp", "new");
    EXPECT_TRUE(fileIsSame(dir.file("OLD.BIN"), dir.file("old.bin")));
    EXPECT_FALSE(fileIsSame(dir.file("OLD.BIN"), dir.file("NEW.TMP")));
    EXPECT_FALSE(fileIsSame(dir.file("OLD.BIN"), dir.file("NONE")));
    EXPECT_TRUE(fileRename(dir.file("NEW.TMP"), dir.file("OLD.BIN")));  // replaces in one step
    EXPECT_EQ(dir.list(), std::vector<std::string>{"old.bin"});
    EXPECT_EQ(dir.read("old.bin"), "new");
    EXPECT_FALSE(fileRename(dir.file("NONE"), dir.file("OLD.BIN")));
    EXPECT_TRUE(fileErase(dir.file("OLD.BIN")));
    EXPECT_FALSE(fileErase(dir.file("OLD.BIN")));
    EXPECT_TRUE(dir.list().empty());
}

TEST(BinFile, ReadOnlyFilesAndNonFilesCannotBeOpened) {
    testsupport::TempDir dir;
    dir.write("RO.RES", "keep");
    ::chmod(dir.file("RO.RES").c_str(), 0444);
    EXPECT_EQ(fileOpen(dir.file("RO.RES")), noFileHandle);
    EXPECT_EQ(fileCreate(dir.file("RO.RES")), noFileHandle);
    EXPECT_FALSE(fileErase(dir.file("RO.RES")));
    EXPECT_EQ(dir.read("RO.RES"), "keep");
    ::mkdir(dir.file("DIR.RES").c_str(), 0755);
    EXPECT_EQ(fileOpen(dir.file("DIR.RES")), noFileHandle);
    EXPECT_EQ(fileCreate(dir.file("DIR.RES")), noFileHandle);
    ASSERT_EQ(::mkfifo(dir.file("FIFO.RES").c_str(), 0644), 0);
    EXPECT_EQ(fileOpen(dir.file("FIFO.RES")), noFileHandle);
    EXPECT_EQ(fileCreate(dir.file("FIFO.RES")), noFileHandle);
}

TEST(BinFile, VersionChangesWithEveryWriteToTheFile) {
    testsupport::TempDir dir;
    dir.write("V.BIN", "abc");
    FileHandle a = fileOpen(dir.file("V.BIN"));
    FileHandle b = fileOpen(dir.file("V.BIN"));
    ASSERT_NE(a, noFileHandle);
    ASSERT_NE(b, noFileHandle);
    std::uint64_t before = fileVersion(a);
    EXPECT_NE(before, 0u);
    EXPECT_EQ(fileVersion(a), fileVersion(b));
    char c;
    fileRead(a, &c, 1);
    EXPECT_EQ(fileVersion(a), before);
    fileWrite(b, "x", 1);
    EXPECT_NE(fileVersion(a), before);
    EXPECT_EQ(fileVersion(a), fileVersion(b));
    fileClose(a);
    EXPECT_EQ(fileVersion(a), 0u);
    fileClose(b);
}

mode_t modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(OwnedFile, ClosesAtTheEndOfItsScopeAndNeverTwice) {
    testsupport::TempDir dir;
    FileHandle written;
    {
        OwnedFile file(fileCreate(dir.file("A.BIN")));
        ASSERT_TRUE(file);
        written = file.get();
        EXPECT_EQ(fileWrite(written, "x", 1), 1u);
    }
    EXPECT_EQ(fileTell(written), badFilePosition);  // closed: no handle any more
    EXPECT_EQ(dir.read("A.BIN"), "x");

    // A move hands the handle on; the old owner holds none and closes nothing.
    OwnedFile first(fileOpen(dir.file("A.BIN")));
    const FileHandle opened = first.get();
    ASSERT_NE(opened, noFileHandle);
    OwnedFile second = std::move(first);
    EXPECT_FALSE(first);
    EXPECT_EQ(first.close(), 0);
    EXPECT_EQ(second.get(), opened);
    EXPECT_EQ(fileTell(opened), 0u);

    // Once closed, the owner holds nothing: closing it again must not reach
    // the file the same handle number was given to since.
    EXPECT_EQ(second.close(), 0);
    EXPECT_FALSE(second);
    FileHandle reused = fileOpen(dir.file("A.BIN"));
    ASSERT_EQ(reused, opened);  // the lowest free descriptor again
    EXPECT_EQ(second.close(), 0);
    EXPECT_EQ(fileTell(reused), 0u);

    // Assigning to an owner closes what it held; release hands the handle out.
    OwnedFile target(reused);
    target = OwnedFile(fileCreate(dir.file("B.BIN")));
    EXPECT_EQ(fileTell(reused), badFilePosition);
    FileHandle released = target.release();
    EXPECT_FALSE(target);
    EXPECT_EQ(fileTell(released), 0u);
    EXPECT_EQ(fileClose(released), 0);
}

// The shim fails the close of a file written through as a deferred write
// error would (EIO), in a program of its own.
TEST(OwnedFile, ACloseErrorIsReportedOnceByTheCloseThatMetIt) {
    struct Case {
        const char* mode;
        long failAt;  // 0: no call fails
        std::string out;
    };
    const Case cases[] = {
        {"explicit", 0, "0 0\n"},
        {"explicit", 1, std::to_string(EIO) + " 0\n"},
        // The end of the scope closes it before the program ends: the shim counts that close.
        {"scope", 0, "left the scope\n"},
        {"scope", 1, "left the scope\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", failing call " + std::to_string(c.failAt));
        testsupport::TempDir dir;
        testsupport::RunOptions options;
        options.args = {c.mode};
        options.env["ZELKORA_FAIL_CALLS"] = "close";
        long closes = -1;
        auto run = testsupport::runWithWriteFault(ZELKORA_OWNED_FILE_PROBE, dir.path(), options,
                                                  c.failAt, &closes);
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(dir.read("OUT.BIN"), "abc");
    }
}

TEST(BinFile, TemporaryFileBesideTheTargetTakesItsPlace) {
    testsupport::TempDir dir;
    ::mkdir(dir.file("sub").c_str(), 0755);
    dir.write("sub/fonts.res", "old");
    ::chmod(dir.file("sub/fonts.res").c_str(), 0640);
    mode_t saved = ::umask(027);
    auto first = fileCreateTemporaryBeside(dir.file("SUB/FONTS.RES"));
    auto second = fileCreateTemporaryBeside(dir.file("SUB/FONTS.RES"));
    auto fresh = fileCreateTemporaryBeside(dir.file("SUB/NEW.RES"));
    ::umask(saved);
    ASSERT_TRUE(first && second && fresh);
    EXPECT_NE(first->path, second->path);
    // In the directory that the name leads to without regard to case, empty,
    // with the bits a newly created file gets (0666 less the umask).
    EXPECT_EQ(first->path.rfind(dir.file("sub/"), 0), 0u) << first->path;
    EXPECT_EQ(testsupport::readFile(first->path), "");
    EXPECT_EQ(modeOf(first->path), 0640u);
    EXPECT_EQ(fileWrite(first->file.get(), "new", 3), 3u);
    EXPECT_EQ(first->file.close(), 0);

    // The replaced file keeps its permissions and its name as it stood.
    ::chmod(dir.file("sub/fonts.res").c_str(), 0600);
    EXPECT_TRUE(fileReplace(first->path, dir.file("SUB/FONTS.RES")));
    EXPECT_EQ(testsupport::readFile(dir.file("sub/fonts.res")), "new");
    EXPECT_EQ(modeOf(dir.file("sub/fonts.res")), 0600u);
    EXPECT_FALSE(fileExists(first->path));
    // Where no file stood, the new one keeps its own bits.
    EXPECT_TRUE(fileReplace(fresh->path, dir.file("SUB/NEW.RES")));
    EXPECT_EQ(modeOf(dir.file("sub/NEW.RES")), 0640u);
    EXPECT_FALSE(fileReplace(dir.file("sub/NONE"), dir.file("SUB/FONTS.RES")));
    EXPECT_EQ(testsupport::readFile(dir.file("sub/fonts.res")), "new");

    // No directory, no room for a longer name, a drive: nothing.
    EXPECT_FALSE(fileCreateTemporaryBeside(dir.file("NONE/X.RES")));
    EXPECT_FALSE(fileCreateTemporaryBeside(dir.file(std::string(250, 'R') + ".RES")));
    EXPECT_FALSE(fileCreateTemporaryBeside("C:X.RES"));
}

}  // namespace
