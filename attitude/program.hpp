// The attitude transformer's dialogue and run, from the banner to the exit status.
#pragma once

#include "platform/console.hpp"
#include "platform/terminal.hpp"

namespace attitude {

// Exit status for an answer that is no number, or input that ended early.
inline constexpr int badAnswerStatus = 106;
// Exit status when the file could not be rewritten, the attitude could not
// be converted, or the console could not be written.
inline constexpr int failureStatus = 1;

// The help text shown when the argument count is not 1.
void printHelp(platform::ConsoleOut& out);

int runLagekor(int argc, const char* const* argv, platform::ConsoleOut& out,
               platform::LineInput& input);

}  // namespace attitude
