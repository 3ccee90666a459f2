/*
 * Runs a program with a chosen file write failing and judges what it leaves in its directory.
 * sweepWriteFaults first makes a normal run to count the writes, then repeats the scenario once
 * for each of them, keeping a snapshot after every run. describeDamage compares such a snapshot
 * with the states before and after the normal run.
 */
#include "tests/support/fault_injection.hpp"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace testsupport {

DirSnapshot snapshot(const std::string& dir) {
    DirSnapshot files;
    // A directory that cannot be opened gives an empty snapshot. lstat does not follow symbolic
    // links, so links are left out even when they point to regular files.
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string name = e->d_name;
            std::string path = dir + "/" + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
                files[name] = readFile(path);
        }
        ::closedir(d);
    }
    return files;
}

RunResult runWithWriteFault(const std::string& program, const std::string& dir, RunOptions options,
                            long failAt, long* writeCount) {
    // The count file lives in a directory of its own, so it does not show up in the snapshots of
    // the program's directory.
    TempDir countDir;
    // Replaces an LD_PRELOAD already in the options. They were passed by value, so the caller's
    // copy stays unchanged.
    options.env["LD_PRELOAD"] = ZELKORA_FAILWRITE_LIB;
    // A sanitizer runtime would otherwise insist on being loaded first.
    options.env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
    if (failAt > 0)
        options.env["ZELKORA_FAIL_WRITE_AT"] = std::to_string(failAt);
    options.env["ZELKORA_WRITE_COUNT_FILE"] = countDir.file("count");
    RunResult result = runProgram(program, dir, options);
    if (writeCount != nullptr) {
        *writeCount = 0;  // no count file: the run wrote no file
        std::ifstream in(countDir.file("count"));
        in >> *writeCount;
    }
    return result;
}

FaultSweep sweepWriteFaults(const std::string& program, const std::function<void(TempDir&)>& setup,
                            const RunOptions& options) {
    FaultSweep sweep;
    {
        TempDir dir;
        setup(dir);
        sweep.before = snapshot(dir.path());
        sweep.goodResult = runWithWriteFault(program, dir.path(), options, 0, &sweep.writes);
        sweep.good = snapshot(dir.path());
    }
    // With 3 writes counted, k runs through 1, 2 and 3, each in a newly set up directory, so no
    // run sees another's damage. A program that writes nothing gives no failing runs.
    for (long k = 1; k <= sweep.writes; ++k) {
        TempDir dir;
        setup(dir);
        FaultRun run;
        run.failAt = k;
        run.result = runWithWriteFault(program, dir.path(), options, k);
        run.after = snapshot(dir.path());
        sweep.runs.push_back(std::move(run));
    }
    return sweep;
}

std::string describeDamage(const DirSnapshot& before, const DirSnapshot& good,
                           const DirSnapshot& after) {
    std::string damage;
    // Each file is judged alone, so one old file beside one new file passes. With "old" before and
    // "new" after the good run, a truncated "ne" is reported, and so is a leftover temporary file
    // found in neither state.
    for (const auto& [name, bytes] : after) {
        auto old = before.find(name);
        auto renewed = good.find(name);
        bool asBefore = old != before.end() && old->second == bytes;
        bool asGood = renewed != good.end() && renewed->second == bytes;
        if (!asBefore && !asGood)
            damage += "file " + name + " is neither the old nor the new content; ";
    }
    for (const auto& [name, bytes] : before) {
        // A file that the normal run deletes as well may be gone; only one present in both states
        // counts as lost.
        if (after.count(name) == 0 && good.count(name) != 0)
            damage += "file " + name + " was lost; ";
    }
    return damage;
}

}  // namespace testsupport
