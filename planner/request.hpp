// zelplan's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tracker/types.hpp"

namespace planner {

enum class OutputForm { Table, Csv, Json, Ics };

struct Request {
    std::vector<int> slots;  // 1..9 in the order given, each once; empty: every loaded slot
    std::optional<tracker::UtcSecond> fromSecond;  // --von; empty: the clock
    long windowHours = 24;                         // --stunden, 1..maxWindowHours
    long double minElevationDeg = 0;               // --min-elevation, -90..90
    OutputForm form = OutputForm::Table;
    std::optional<std::string> skyChartDir;  // --himmel
    bool listFiles = false;                  // --dateien
};

// h; 31 days, the longest window
inline constexpr long maxWindowHours = 31 * 24;

// The usage line, as a bad argument is answered.
inline constexpr std::string_view usageLine =
    "Aufruf: zelplan [SLOT ...] [--von 'JJJJ-MM-TT HH:MM:SS'] [--stunden N] "
    "[--min-elevation GRAD] [--csv | --json | --ics] [--himmel VERZEICHNIS]";

struct ParsedRequest {
    std::optional<Request> request;
    std::string error;  // one German line naming the bad argument (CP437) when there is none
};

// Given the arguments after the program's name.
ParsedRequest parseRequest(const std::vector<std::string>& arguments);

}  // namespace planner
