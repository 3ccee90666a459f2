// The resource tool's command line: its switches, its banner and its help.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"
#include "resource/paths.hpp"
#include "resource/resfile.hpp"

namespace resource {

// Who the tool is, named once: the banner of every run is built from these,
// and the answer to "--version" names the program by `toolCommand`.
inline constexpr std::string_view toolTitle = "PAKKER";    // as the banner shows it
inline constexpr std::string_view toolCommand = "pakker";  // as it is typed
inline constexpr std::string_view toolVersion = "1.3";
inline constexpr std::string_view makerNotice = "Zelkora kit, free software under the MIT licence";

// What the command line asks for; filled once, before any file is touched.
struct ToolOptions {
    std::string resourcePath;         // the last argument that is no switch
    std::string secondPath;           // /F: add's source, extract's destination
    ResourceType type{};              // /T; all zero: no type given
    std::uint32_t number = noNumber;  // /N; 0xFFFFFFFF: no number given
    bool list = false;                // /L
    bool add = false;                 // /A
    bool remove = false;              // /D
    bool extract = false;             // /E

    bool typeGiven() const { return type != ResourceType{}; }
    bool numberGiven() const { return number != noNumber; }
};

// Reads the arguments after the program name, first to last. An argument
// that begins with '/' is a switch, known by its second character in any
// case; any other is the resource path. For /F, /N and /T the value stands
// in the same argument and the last one counts: /N takes an optional sign
// and decimal digits modulo 2^32 (no digits: 0), /T the next four characters
// (fewer leave zero bytes). Unknown switches are passed over. The first
// argument is the exception: when it begins with '/' but `isAbsolutePath`
// says it names a path (namesAbsolutePath, in resource/paths.hpp, looks on
// disk), it is the resource path, so that "/home/me/fonts /L" works.
ToolOptions parseArguments(const std::vector<std::string>& args,
                           bool (*isAbsolutePath)(const std::string&) = namesAbsolutePath);

// The two lines every run begins with: the tool, its version and its
// notice, then 70 '-'.
void printBanner(platform::ConsoleOut& out);
// The help text: "Arguments:", the seven switches, an empty line.
void printHelp(platform::ConsoleOut& out);

}  // namespace resource
