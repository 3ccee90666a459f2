// The resource tool's four commands over one resource file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "resource/resfile.hpp"

namespace resource {

struct ToolOptions {
    std::string resourcePath;
    std::string secondPath;
    ResourceType type{};  // all zero: no type given
    std::uint32_t number = noNumber;
    bool list = false;
    bool add = false;
    bool remove = false;  // /D
    bool extract = false;

    bool typeGiven() const { return type != ResourceType{}; }
    bool numberGiven() const { return number != noNumber; }
};

// Reads the arguments after the program name, first to last.
ToolOptions parseArguments(const std::vector<std::string>& args);

// DOS-style: drive, directory, base name of at most 8 characters, extension
// of at most 3 (".RES" when there is none), all in upper case.
void normalizeResourcePath(std::string& path);
// The resource path up to its first dot, then ".$$$".
std::string makeTempName(const std::string& resourcePath);

void listResources(const ToolOptions& options, platform::ConsoleOut& out);
// False when an error was reported (the resources before it stay added or extracted).
bool addResources(const ToolOptions& options, platform::ConsoleOut& out);
bool extractResources(const ToolOptions& options, platform::ConsoleOut& out);
// True when the resource was deleted.
bool deleteResource(const ToolOptions& options, platform::ConsoleOut& out);

// A whole run: banner, arguments, one command. Returns the exit status.
int runTool(const std::vector<std::string>& args, platform::ConsoleOut& out);

}  // namespace resource
