#include "tests/support/outside_tools.hpp"

#include <unistd.h>

namespace testsupport {
namespace {

struct ToolInfo {
    const char* path;  // from configure; empty when not found
    const char* what;
    const char* package;
};

ToolInfo info(OutsideTool tool) {
    switch (tool) {
        case OutsideTool::faketime:
            return {ZELKORA_TOOL_LIBFAKETIME, "faketime's library libfaketime.so.1", "faketime"};
        case OutsideTool::faketimeCommand:
            return {ZELKORA_TOOL_FAKETIME, "faketime", "faketime"};
        case OutsideTool::tmux:
            return {ZELKORA_TOOL_TMUX, "tmux", "tmux"};
        case OutsideTool::python3Sgp4:
            return {ZELKORA_TOOL_PYTHON3_SGP4, "python3 with the module sgp4", "python3-sgp4"};
        case OutsideTool::rotctld:
            return {ZELKORA_TOOL_ROTCTLD, "rotctld", "libhamlib-utils"};
        case OutsideTool::rigctld:
            return {ZELKORA_TOOL_RIGCTLD, "rigctld", "libhamlib-utils"};
    }
    return {"", "?", "?"};
}

// A path from configure counts only while it can still be used: the tool
// may have been removed since, or the cache set to a path by hand. A
// library is read by the loader, a command run.
bool runnable(OutsideTool tool, const char* path) {
    return *path && ::access(path, tool == OutsideTool::faketime ? R_OK : X_OK) == 0;
}

}  // namespace

std::string toolPath(OutsideTool tool) {
    const char* path = info(tool).path;
    return runnable(tool, path) ? path : "";
}

std::optional<std::string> missingToolMessage(OutsideTool tool) {
    const ToolInfo i = info(tool);
    if (runnable(tool, i.path))
        return std::nullopt;
    return std::string(i.what) + " is missing: install the Debian package " + i.package +
           " (tools/install-deps does), then configure again";
}

std::vector<std::pair<std::string, std::string>> fakeClockEnvironment(
    const std::string& fakeClock) {
    // NO_FAKE_STAT: stat() and its kin report the files' own times and leave
    // the library's semaphore alone. libfaketime 0.9.10 closes that semaphore
    // in its destructor but keeps the pointer, and LeakSanitizer's check at
    // exit runs after that destructor: matching a suppression (Hamlib's own
    // leak, in velka) symbolizes the stacks, libbacktrace calls lstat(), and
    // the wrapper's sem_wait/sem_post on the unmapped semaphore ended the
    // program with a futex abort or a SEGV, now and then, or hung it. The
    // programs' only look at file times, the replace's check that a file did
    // not change, compares two readings and needs no faked ones.
    return {{"LD_PRELOAD", toolPath(OutsideTool::faketime)},
            {"FAKETIME", fakeClock},
            {"NO_FAKE_STAT", "1"}};
}

std::vector<std::string> fakeClockCommand(const std::string& fakeClock) {
    std::vector<std::string> words = {"/usr/bin/env"};
    for (const auto& [key, value] : fakeClockEnvironment(fakeClock))
        words.push_back(key + "=" + value);
    return words;
}

}  // namespace testsupport
