// "--help" and "--version" as the only argument, as users of any Linux
// program expect them. Every other argument keeps its old meaning, so a
// program asks here first and goes its own way when there is no answer.
#pragma once

#include <optional>
#include <string_view>

#include "platform/console.hpp"

namespace platform {

struct StandardOptionTexts {
    std::string_view programName;  // as typed, e.g. "bahnkonv"
    // The program's own help text; without one, `usage` (CP437 lines) is printed.
    void (*printHelp)(ConsoleOut& out) = nullptr;
    std::string_view usage = {};
    bool english = false;  // the resource tool speaks English
};

// When argv holds exactly one argument and it is "--help" or "--version":
// prints the answer to standard output and returns the exit status (0, or 1
// when standard output could not be written). Otherwise nullopt.
std::optional<int> answerStandardOption(int argc, const char* const* argv,
                                        const StandardOptionTexts& texts);

}  // namespace platform
