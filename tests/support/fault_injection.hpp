// Failing every file write of a program run, one at a time.
//
// A scenario is run once normally, counting the program's writes to regular
// files; then once for every k from 1 to that count with the k-th write
// failing. After each failing run, every file must be as it was before the
// run or as the normal run left it, and nothing else may be left behind.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/support/program_runner.hpp"

namespace testsupport {

// Regular files of a directory (not recursive): name -> bytes.
using DirSnapshot = std::map<std::string, std::string>;
DirSnapshot snapshot(const std::string& dir);

// Runs `program` in `dir`; when failAt > 0 its failAt-th file write fails.
// `writeCount`, when given, receives the number of file writes of the run.
RunResult runWithWriteFault(const std::string& program, const std::string& dir, RunOptions options,
                            long failAt, long* writeCount = nullptr);

struct FaultRun {
    long failAt = 0;
    RunResult result;
    DirSnapshot after;
};

struct FaultSweep {
    long writes = 0;     // file writes of the normal run
    DirSnapshot before;  // the files before any run
    DirSnapshot good;    // the files after the normal run
    RunResult goodResult;
    std::vector<FaultRun> runs;  // one for each failing write
};

// Sets up a fresh directory with `setup` for every run.
FaultSweep sweepWriteFaults(const std::string& program, const std::function<void(TempDir&)>& setup,
                            const RunOptions& options);

// Empty when every file of `after` equals its state in `before` or in `good`
// and no file is missing that both of them have; else a description.
std::string describeDamage(const DirSnapshot& before, const DirSnapshot& good,
                           const DirSnapshot& after);

}  // namespace testsupport
