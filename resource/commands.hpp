// The resource tool's four commands. Each opens the files it needs, reports
// every failure on `out` with one of the tool's messages and closes its
// files before it returns.
#pragma once

#include "platform/console.hpp"
#include "resource/command_line.hpp"

namespace resource {

// Prints the description, the count and one line per resource of
// `resourcePath`, with the detail text of the known types. Never writes.
// False after "Error opening" or "is a bad resource file".
bool listResources(const ToolOptions& options, platform::ConsoleOut& out);
// Adds every resource of `secondPath` to `resourcePath` (created when
// missing): under /N's number if given, else under its own or, where that is
// taken, the smallest free number of its type. The resources go into a new
// file that takes the resource file's place once all are in. False when an
// error was reported: the resource file is then as it was, and one that did
// not exist is not made; `err`, when given, hears that nothing was added.
bool addResources(const ToolOptions& options, platform::ConsoleOut& out,
                  platform::ConsoleOut* err = nullptr);
// Writes the resources of `resourcePath` that match /T and /N (all when
// neither is given) into a new resource file `secondPath`, replacing any file
// of that name. False when an error was reported; the new file then holds
// the resources extracted before it.
bool extractResources(const ToolOptions& options, platform::ConsoleOut& out);
// Deletes the first resource of /T's type and /N's number: the others go
// into a fresh file under the temporary name, which then takes the resource
// file's place. True when the resource was deleted; on false the resource
// file is as it was and no temporary file is left.
bool deleteResource(const ToolOptions& options, platform::ConsoleOut& out);

}  // namespace resource
