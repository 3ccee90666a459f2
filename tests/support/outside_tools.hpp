// Outside tools some tests need (faketime, tmux, python3 with sgp4, the
// Hamlib daemons and clients for rotors and rigs). CMake looks for each at configure time; a test
// that needs a missing one fails at once with one line naming the Debian
// package, instead of waiting for a timeout or reporting a bare status 127.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace testsupport {

enum class OutsideTool { faketime, tmux, python3Sgp4, rotctld, rotctl, rigctld, rigctl };

// The tool's path as configure found it, or empty when it was not found
// or cannot be run.
// For python3Sgp4 it is a python3 interpreter that can import sgp4.
std::string toolPath(OutsideTool tool);

// The one line to fail with when the tool is missing; nullopt when it is there.
std::optional<std::string> missingToolMessage(OutsideTool tool);

}  // namespace testsupport

// Fails the current test (returning from the calling void function) when the
// tool was not found at configure time.
#define ZELKORA_REQUIRE_TOOL(tool)                                           \
    do {                                                                     \
        if (auto zelkoraMissing = ::testsupport::missingToolMessage(tool)) { \
            GTEST_FAIL() << *zelkoraMissing;                                 \
        }                                                                    \
    } while (0)
