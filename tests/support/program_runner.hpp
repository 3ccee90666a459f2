// Running the built programs as a user does: in a fresh temporary directory,
// with a controlled environment and, where asked, a frozen clock.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh directory under $TMPDIR, removed with everything in it at the end.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    void write(const std::string& name, const std::string& bytes) const;
    std::string read(const std::string& name) const;
    bool exists(const std::string& name) const;
    // Names of all entries, sorted, without "." and "..".
    std::vector<std::string> list() const;

  private:
    std::string path_;
};

struct RunOptions {
    std::vector<std::string> args;
    std::string stdinText;
    // Frozen local time for the program, "YYYY-MM-DD hh:mm:ss" (faketime); empty: real clock.
    std::string fakeTime;
    // The environment: PATH, LC_ALL=C and TZ=UTC unless given here; nothing else is inherited.
    std::map<std::string, std::string> env;
    // Where stdout goes instead of a pipe (e.g. "/dev/full"); empty: captured.
    std::string stdoutPath;
    int timeoutSeconds = 20;
};

struct RunResult {
    int exitStatus = -1;  // exit code; 128 + signal when killed; -1 on timeout
    std::string out;
    std::string err;
    bool timedOut = false;
};

// Path of a built program of the kit.
std::string programPath(const std::string& name);
// Path of a file below the source tree, e.g. "tests/fixtures/x".
std::string sourcePath(const std::string& relative);
std::string readFile(const std::string& path);

// Runs `program` in `dir` with `options`.
RunResult runProgram(const std::string& program, const std::string& dir, const RunOptions& options);

}  // namespace testsupport
