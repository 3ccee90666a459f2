// Outside tools some tests need (faketime's library and command, tmux,
// python3 with sgp4, the Hamlib daemons and clients for rotors and rigs). CMake looks for each at
// configure time; a test that needs a missing one fails at once with one line naming the Debian
// package, instead of waiting for a timeout or reporting a bare status 127.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// faketime: the library that shifts a program's clock when preloaded (what
// fakeClockCommand uses); faketimeCommand: the faketime command itself, for
// command lines a user types.
enum class OutsideTool { faketime, faketimeCommand, tmux, python3Sgp4, rotctld, rigctld };

// The tool's path as configure found it, or empty when it was not found
// or cannot be run.
// For python3Sgp4 it is a python3 interpreter that can import sgp4.
std::string toolPath(OutsideTool tool);

// The one line to fail with when the tool is missing; nullopt when it is there.
std::optional<std::string> missingToolMessage(OutsideTool tool);

// The words that start a program with its clock set by the faketime setting
// `fakeClock` ("2018-01-22 05:10:00" stands still, "@1991-02-22 02:00:00 x10" runs
// from there ten times as fast), to be followed by the program and its
// arguments. The library is preloaded straight into the program, so nothing
// stays behind when a test kills it.
std::vector<std::string> fakeClockCommand(const std::string& fakeClock);

// The same as environment entries, for a program started directly.
std::vector<std::pair<std::string, std::string>> fakeClockEnvironment(const std::string& fakeClock);

}  // namespace testsupport

// Fails the current test (returning from the calling void function) when the
// tool was not found at configure time.
#define ZELKORA_REQUIRE_TOOL(tool)                                           \
    do {                                                                     \
        if (auto zelkoraMissing = ::testsupport::missingToolMessage(tool)) { \
            GTEST_FAIL() << *zelkoraMissing;                                 \
        }                                                                    \
    } while (0)
