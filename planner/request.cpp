/*
 * Reads the command line in one pass from left to right into a Request. Each argument is split at
 * "=" where it is a long option, then matched against the known options and the slot digits;
 * takeValue fetches a value from either spelling. The first bad argument ends the parsing with a
 * line that names it, and a ParsedRequest holds either a request or such a line. Rules that need
 * the whole line are checked after the loop.
 */
#include "planner/request.hpp"

#include <algorithm>

#include "common/dataset.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

// The empty request is what marks the failure for the caller; the line is only its explanation.
ParsedRequest failure(std::string line) {
    return {std::nullopt, std::move(line)};
}

std::string quoted(std::string_view argument) {
    return "\"" + platform::printable(argument) + "\"";
}

}  // namespace

// An option with a value may come more than once and the last one counts: "--stunden 3 --stunden
// 5" gives 5.
ParsedRequest parseRequest(const std::vector<std::string>& arguments) {
    Request request;
    std::optional<std::string> formOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string option = arguments[i];
        std::optional<std::string> value;
        if (option.size() > 2 && option.starts_with("--")) {
            // Only the first "=" splits, so "--himmel=a=b" keeps "a=b" as its value. A bare "--"
            // is too short to be split and ends as an unknown option.
            if (const std::size_t eq = option.find('='); eq != std::string::npos) {
                value = option.substr(eq + 1);
                option.resize(eq);
            }
        }
        // The option's value: what follows "=" in "--name=value", or the next argument.
        auto takeValue = [&]() -> std::optional<std::string> {
            // An attached value counts even when it is empty: "--von=" yields an empty text and
            // does not reach for the next argument.
            if (value)
                return value;
            // Advances the loop's own index, so the value is not read again as an option. It is
            // taken whatever it starts with, which lets "--min-elevation -5" work.
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        const bool takesValue = option == "--von" || option == "--stunden" ||
                                option == "--min-elevation" || option == "--himmel";
        // Stands before the branches below, so they need not look for a stray value; an unknown
        // option written with "=" is answered here too.
        if (!takesValue && value)
            return failure("zelplan: " + platform::printable(option) + " nimmt keinen Wert");
        if (option == "--von") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --von braucht Datum und Uhrzeit (UTC)");
            const std::optional<tracker::UtcSecond> second = parseUtcText(*text);
            if (!second)
                return failure("zelplan: --von " + quoted(*text) +
                               " ist kein Zeitpunkt 'JJJJ-MM-TT HH:MM:SS' zwischen 1980 und 2079");
            request.fromSecond = second;
        } else if (option == "--stunden") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --stunden braucht eine Zahl von Stunden");
            const common::ParsedWhole hours = common::parseWholeNumber(*text, 1, maxWindowHours);
            // Empty text and a leading blank are refused here, whatever the number parser makes of
            // them. The 744 in the message is maxWindowHours (31 * 24) written out and must change
            // with it.
            if (!hours.ok() || text->empty() || text->front() == ' ')
                return failure("zelplan: --stunden " + quoted(*text) +
                               " ist keine ganze Zahl von 1 bis 744");
            request.windowHours = static_cast<long>(hours.value);
        } else if (option == "--min-elevation") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --min-elevation braucht einen Winkel in Grad");
            const common::ParsedNumber degrees = common::parseNumber(*text);
            // The range test is written as a negation so that a NaN, for which both comparisons
            // are false, is refused as well.
            if (!degrees.ok() || text->empty() || text->front() == ' ' ||
                !(degrees.value >= -90 && degrees.value <= 90))
                return failure("zelplan: --min-elevation " + quoted(*text) +
                               " ist kein Winkel von -90 bis 90 Grad");
            request.minElevationDeg = degrees.value;
        } else if (option == "--himmel") {
            const std::optional<std::string> text = takeValue();
            if (!text || text->empty())
                return failure("zelplan: --himmel braucht ein Verzeichnis");
            request.skyChartDir = text;
        } else if (option == "--csv" || option == "--json" || option == "--ics") {
            // The same form given twice is accepted; only two different ones clash. formOption
            // keeps the earlier spelling for the message.
            if (formOption && *formOption != option)
                return failure("zelplan: " + *formOption + " und " + option +
                               std::string(" schließen einander aus"_cp437));
            formOption = option;
            request.form = option == "--csv"    ? OutputForm::Csv
                           : option == "--json" ? OutputForm::Json
                                                : OutputForm::Ics;
        } else if (option == "--dateien") {
            request.listFiles = true;
        } else if (option.size() == 1 && option[0] >= '1' && option[0] <= '9') {
            const int slot = option[0] - '0';
            // A repeated slot keeps its first place and is dropped after that; buildPlan starts a
            // search for each entry, so a duplicate would list its passes twice.
            if (std::find(request.slots.begin(), request.slots.end(), slot) == request.slots.end())
                request.slots.push_back(slot);
        } else if (option.starts_with("-")) {
            return failure("zelplan: unbekannte Option " + quoted(arguments[i]));
        } else {
            // Everything left over ends here, such as "0", "10" or an empty argument.
            return failure("zelplan: " + quoted(arguments[i]) + " ist kein Platz von 1 bis 9");
        }
    }
    // Counts the raw arguments, so even a second --dateien is refused. Coming after the loop, it
    // lets a bad argument be named first.
    if (request.listFiles && arguments.size() != 1)
        return failure("zelplan: --dateien steht allein");
    return {request, {}};
}

}  // namespace planner
