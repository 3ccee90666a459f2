// The write-failure shim that the programs' fault tests rely on, checked on the shell.
#include <gtest/gtest.h>

#include "tests/support/fault_injection.hpp"

namespace {

using namespace testsupport;

TEST(WriteFaultShim, CountsFileWritesAndFailsTheChosenOne) {
    RunOptions options;
    options.args = {"-c", "echo one > a.txt; echo two > b.txt; echo console"};
    auto sweep = sweepWriteFaults(
        "/bin/sh", [](TempDir&) {}, options);
    EXPECT_EQ(sweep.writes, 2);  // the console line goes to a pipe and does not count
    EXPECT_EQ(sweep.good, (DirSnapshot{{"a.txt", "one\n"}, {"b.txt", "two\n"}}));
    ASSERT_EQ(sweep.runs.size(), 2u);
    EXPECT_EQ(sweep.runs[0].after, (DirSnapshot{{"a.txt", ""}, {"b.txt", "two\n"}}));
    EXPECT_EQ(sweep.runs[1].after, (DirSnapshot{{"a.txt", "one\n"}, {"b.txt", ""}}));
    EXPECT_NE(sweep.runs[0].result.err.find("error"), std::string::npos)
        << sweep.runs[0].result.err;
    // The shell truncated the files before writing: exactly the damage the check must see.
    EXPECT_NE(describeDamage(sweep.before, sweep.good, sweep.runs[0].after), "");
    EXPECT_EQ(describeDamage(sweep.before, sweep.good, sweep.good), "");
}

}  // namespace
