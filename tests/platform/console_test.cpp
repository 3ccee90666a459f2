#include "platform/console.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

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

// The encoding for the locale variables of a case, found in a child process
// so that its setlocale leaves this one as it was: 1 for UTF-8, 0 for CP437.
int encodingFor(const std::vector<std::pair<const char*, const char*>>& variables) {
    pid_t pid = ::fork();
    if (pid == 0) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) ::unsetenv(name);
        for (auto [name, value] : variables) ::setenv(name, value, 1);
        ::_exit(platform::detectConsoleEncoding() == platform::ConsoleEncoding::Utf8 ? 1 : 0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The installed locales here are C, C.UTF-8 and POSIX; xx_XX is installed
// nowhere, and en_US.UTF-8 stands for a locale a user names but did not install.
TEST(ConsoleEncoding, FollowsTheLocaleAndItsNameWhereItIsNotInstalled) {
    struct Case {
        std::vector<std::pair<const char*, const char*>> variables;
        int utf8;
    };
    const std::vector<Case> cases = {
        {{}, 0},
        {{{"LC_ALL", "C"}}, 0},
        {{{"LC_ALL", "C.UTF-8"}}, 1},
        {{{"LANG", "en_US.UTF-8"}}, 1},
        {{{"LANG", "xx_XX.utf8"}}, 1},
        {{{"LC_ALL", "xx_XX.UTF8@euro"}}, 1},
        {{{"LC_ALL", "xx_XX.ISO-8859-1"}}, 0},
        {{{"LC_ALL", "xx_XX"}}, 0},
        {{{"LC_ALL", "xx_XX@utf8"}}, 0},  // a modifier is no codeset
        {{{"LC_ALL", ""}, {"LC_CTYPE", "xx_XX.UTF-8"}, {"LANG", "C"}}, 1},  // empty: not set
        {{{"LC_CTYPE", "xx_XX.ISO-8859-15"}, {"LANG", "xx_XX.UTF-8"}}, 0},  // LC_CTYPE first
        {{{"LC_ALL", "C"}, {"LANG", "xx_XX.UTF-8"}}, 0},                    // C is installed
    };
    for (const auto& c : cases) {
        std::string what;
        for (auto [name, value] : c.variables) what += std::string(name) + "=" + value + " ";
        EXPECT_EQ(encodingFor(c.variables), c.utf8) << what;
    }
}

}  // namespace
