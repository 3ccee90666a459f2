// The resource tool as a whole: one run is the banner, the command line and
// one command. Its parts: resource/command_line.hpp (the switches),
// resource/paths.hpp (the names), resource/commands.hpp (the commands).
#pragma once

#include <string>
#include <vector>

#include "platform/console.hpp"
#include "resource/command_line.hpp"
#include "resource/commands.hpp"
#include "resource/paths.hpp"

namespace resource {

// A whole run with the arguments after the program name, written to `out`:
// the banner; the help text when no resource path is given; else both paths
// normalized and the first command asked for of list, add, extract and
// delete, or "Nothing to do.". Gives the exit status: 1 after a list, add or
// extract that reported an error and after a delete that did not delete,
// else 0. Whether `out` could be written is for the caller to weigh.
// Lines the tool's own messages do not have (German) go to `err`, if given.
int runTool(const std::vector<std::string>& args, platform::ConsoleOut& out,
            platform::ConsoleOut* err = nullptr);

}  // namespace resource
