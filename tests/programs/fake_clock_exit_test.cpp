// A sanitized program under the fake clock ends as it should when
// LeakSanitizer has a suppressed leak to match at its end: the case of velka,
// whose Hamlib loses a few bytes at each open of its rig.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/outside_tools.hpp"
#include "tests/support/program_runner.hpp"

namespace {

using testsupport::RunOptions;
using testsupport::RunResult;
using testsupport::TempDir;

TEST(FakeClockExit, SuppressedLeakEndsWithStatus0) {
#ifndef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "tells something only when built with AddressSanitizer";
#endif
    ZELKORA_REQUIRE_TOOL(testsupport::OutsideTool::faketime);
    TempDir dir;
    dir.write("lsan.supp", "leak:loseOneBlock\n");
    RunOptions options;
    options.fakeTime = "1991-02-22 02:00:00";
    options.env["LSAN_OPTIONS"] = "suppressions=" + dir.file("lsan.supp");
    options.timeoutSeconds = 60;
    // Three runs: what the leak check meets at the end may differ from run to run.
    for (int run = 0; run < 3; ++run) {
        const RunResult r =
            testsupport::runProgram(ZELKORA_FAKE_CLOCK_LEAK_PROBE, dir.path(), options);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        // 7722 days from 1970-01-01 to 1991-02-22, and two hours, in seconds.
        EXPECT_EQ(r.out, "667188000\n");
        EXPECT_NE(r.err.find("loseOneBlock"), std::string::npos) << r.err;
    }
}

}  // namespace
