// The resource tool's four commands. Each opens the files it needs, reports
// every failure on `out` with one of the tool's messages and closes its
// files before it returns.
#pragma once

#include "platform/console.hpp"
#include "resource/command_line.hpp"

namespace resource {

// Prints the description, the count and one line per resource of
// `resourcePath`, with the detail text of the known types. Never writes.
// False after "Error opening" or "is a bad resource file", and after "Error
// reading" when the directory ends before its count (`err`, when given,
// hears which entry is cut and where).
bool listResources(const ToolOptions& options, platform::ConsoleOut& out,
                   platform::ConsoleOut* err = nullptr);
// Adds every resource of `secondPath` to `resourcePath` (created when
// missing): under /N's number if given, else under its own or, where that is
// taken, the smallest free number of its type. The resources go into a new
// file that takes the resource file's place once all are in. Refused when
// the second file is the resource file itself (by any name, a link
// included) or no new file can be made beside it; a second file that names
// a resource file yet to be made is that new, empty file. False when an
// error was reported or the add was refused: the resource file is then as
// it was, and one that did not exist is not made; `err`, when given, hears
// that nothing was added and, for a refusal, why.
bool addResources(const ToolOptions& options, platform::ConsoleOut& out,
                  platform::ConsoleOut* err = nullptr);
// Writes the resources of `resourcePath` that match /T and /N (all when
// neither is given) into a new resource file `secondPath`, which takes the
// place of any file of that name once all are in. False when an error was
// reported: a file of that name is then as it was; where there was none,
// the new file holds the resources extracted before the failure (none after
// a failed close). `err`, when given, hears of a file left as it was or not
// made.
bool extractResources(const ToolOptions& options, platform::ConsoleOut& out,
                      platform::ConsoleOut* err = nullptr);
// Deletes the first resource of /T's type and /N's number: the others go
// into a fresh file under the temporary name, which then takes the resource
// file's place. True when the resource was deleted; on false the resource
// file is as it was and no temporary file is left.
bool deleteResource(const ToolOptions& options, platform::ConsoleOut& out);

}  // namespace resource
