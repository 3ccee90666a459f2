#include "platform/console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/cp437.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using namespace platform::literals;

TEST(Cp437, LiteralsBecomeCodePage437Bytes) {
    EXPECT_EQ("Höhe"_cp437, "H\x94he");
    EXPECT_EQ("läßt"_cp437, "l\x84\xe1t");
    EXPECT_EQ("Süd"_cp437,
              "S\x81"
              "d");
    EXPECT_EQ("muß vollständig"_cp437, "mu\xe1 vollst\x84ndig");
    EXPECT_EQ("plain"_cp437, "plain");
}

TEST(Cp437, ConvertsToUtf8) {
    // Expected UTF-8 of the characters, from the Unicode charts.
    EXPECT_EQ(platform::cp437ToUtf8("H\x94he"), "H\xc3\xb6he");
    EXPECT_EQ(platform::cp437ToUtf8("\xe1"), "\xc3\x9f");                          // ß
    EXPECT_EQ(platform::cp437ToUtf8("\x8e\x99\x9a"), "\xc3\x84\xc3\x96\xc3\x9c");  // ÄÖÜ
    EXPECT_EQ(platform::cp437ToUtf8("\xdb"), "\xe2\x96\x88");                      // full block
    EXPECT_EQ(platform::cp437ToUtf8("\xf8"), "\xc2\xb0");                          // degree sign
    EXPECT_EQ(platform::cp437ToUtf8("\xff"), "\xc2\xa0");                          // no-break space
    EXPECT_EQ(platform::cp437ToUtf8("a\r\n"), "a\r\n");
}

TEST(ConsoleOut, WritesCp437OrUtf8AndReportsFailedWrites) {
    testsupport::TempDir dir;
    for (auto [encoding, expected] :
         {std::pair{platform::ConsoleEncoding::Cp437, "H\x94he\n"},
          std::pair{platform::ConsoleEncoding::Utf8, "H\xc3\xb6he\n"}}) {
        int fd = ::open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        {
            platform::ConsoleOut out(fd, encoding);
            out.line("Höhe"_cp437);
            EXPECT_TRUE(out.flush());
        }
        ::close(fd);
        EXPECT_EQ(dir.read("out"), expected);
    }
    int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    platform::ConsoleOut out(full, platform::ConsoleEncoding::Cp437);
    out.line("Azimut");
    EXPECT_FALSE(out.flush());
    EXPECT_TRUE(out.failed());
    ::close(full);
}

}  // namespace
