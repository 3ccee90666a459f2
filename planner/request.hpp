// zelplan's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "tracker/model/types.hpp"

namespace planner {

enum class OutputForm { Table, Csv, Json, Ics };

struct Request {
    std::vector<int> slots;  // 1..9 in the order given, each once; empty: every loaded slot
    std::optional<tracker::UtcSecond> fromSecond;  // --von; empty: the clock
    long windowHours = 24;                         // --stunden, 1..maxWindowHours
    long double minElevationDeg = 0;               // --min-elevation, -90..90
    bool nowOnly = false;                          // --jetzt
    OutputForm form = OutputForm::Table;
    std::optional<std::string> skyChartDir;   // --himmel
    std::optional<std::string> overviewFile;  // --uebersicht
    bool listFiles = false;                   // --dateien
};

// h; 31 days, the longest window
inline constexpr long maxWindowHours = 31 * 24;

// The usage line, as a bad argument is answered.
inline constexpr std::string_view usageLine =
    "Aufruf: zelplan [SLOT ...] [--von 'JJJJ-MM-TT HH:MM:SS'] [--stunden N] "
    "[--min-elevation GRAD] [--jetzt] [--csv | --json | --ics] [--himmel VERZEICHNIS] "
    "[--uebersicht DATEI.png]";

struct ParsedRequest {
    std::optional<Request> request;
    // When there is no request: one German line naming the bad argument,
    // already in the terminal's encoding, the argument as the terminal gave it.
    std::string error;
};

// A text the terminal gave (an argument, a path made of one) as a CP437 line
// holds it, so that the console shows it as it was given: in a UTF-8
// terminal every character CP437 has becomes its byte and any other (or a
// byte that is no UTF-8) "?"; a control character is "?" in either.
std::string consoleEcho(std::string_view given, platform::ConsoleEncoding terminal);

// Given the arguments after the program's name and what the terminal speaks
// (the error line is written to it unchanged).
ParsedRequest parseRequest(const std::vector<std::string>& arguments,
                           platform::ConsoleEncoding terminal = platform::ConsoleEncoding::Cp437);

}  // namespace planner
