/*
 * Reads the command line into a Request in one pass from left to right and stops at the first
 * argument it can't accept, giving a finished German error line instead of a request. Such a line
 * mixes two sources: the program's own words, turned from CP437 into the terminal's encoding where
 * needed, and the user's argument, which is already in that encoding and only has its unprintable
 * bytes replaced. The same UTF-8 check serves the echo for the terminal and the one that yields
 * CP437.
 */
#include "planner/request.hpp"

#include <algorithm>
#include <string>

#include "common/dataset.hpp"
#include "planner/times.hpp"
#include "platform/cp437.hpp"

namespace planner {

using namespace platform::literals;

namespace {

ParsedRequest failure(std::string line) {
    return {std::nullopt, std::move(line)};
}

// The length of the UTF-8 sequence that starts `text` at `at` when it is a
// well-formed one (shortest form, no surrogate, at most U+10FFFF) of a
// character that is no control (C0, DEL, C1), its code point in `cp`; 0
// otherwise.
std::size_t printableUtf8Length(std::string_view text, std::size_t at, char32_t& cp) {
    // Where char is signed, bytes from 0x80 up would be negative and miss the range tests below.
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    cp = lead;
    if (lead >= 0x20 && lead < 0x7F)
        return 1;
    std::size_t length = 0;
    // C0 and C1 could only start overlong forms, F5 and above lie past U+10FFFF, and 80 to BF only
    // continue a sequence, so none of them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // Must come before the loop, which reads every byte of the sequence.
    if (at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(at + k) & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: for C3 A4, 3 becomes 3 * 64 + 0x24 = 0xE4, "ä".
        cp = (cp << 6) | (byte(at + k) & 0x3F);
    }
    // Indexed by length, so E0 80 80, which decodes to 0, fails against 0x800. The last test below
    // drops the C1 controls, which two bytes can still reach: C2 9B is U+009B.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0xA0)
        return 0;
    return length;
}

// An argument as the terminal gave it, for a line written to that terminal
// unchanged: its bytes as they are, except what could steer the terminal or
// is no character of its encoding, which shows as "?".
std::string echoed(std::string_view argument, platform::ConsoleEncoding terminal) {
    if (terminal != platform::ConsoleEncoding::Utf8)
        return platform::printable(argument);
    std::string shown;
    for (std::size_t i = 0; i < argument.size();) {
        char32_t cp = 0;
        const std::size_t length = printableUtf8Length(argument, i, cp);
        if (length == 0) {
            shown += '?';
            // Skips a single byte, not the length the lead promised, so a good character after a
            // broken one survives: C3 41 shows as "?A".
            ++i;
        } else {
            shown.append(argument.substr(i, length));
            i += length;
        }
    }
    return shown;
}

}  // namespace

// Walks the text as echoed does, but gives one CP437 byte for each character or rejected byte.
std::string consoleEcho(std::string_view given, platform::ConsoleEncoding terminal) {
    if (terminal != platform::ConsoleEncoding::Utf8)
        return platform::printable(given);
    std::string cp437;
    for (std::size_t i = 0; i < given.size();) {
        char32_t cp = 0;
        const std::size_t length = printableUtf8Length(given, i, cp);
        i += length == 0 ? 1 : length;
        if (length == 0) {
            cp437 += '?';
        } else if (length == 1) {
            cp437 += static_cast<char>(cp);
        } else {
            // The position in the table plus 0x80 is the CP437 byte: "ä" at index 4 gives 0x84. A
            // character the table lacks, such as "€", becomes "?".
            const auto* high =
                std::find(platform::cp437HighHalf.begin(), platform::cp437HighHalf.end(), cp);
            cp437 += high == platform::cp437HighHalf.end()
                         ? '?'
                         : static_cast<char>(0x80 + (high - platform::cp437HighHalf.begin()));
        }
    }
    return cp437;
}

ParsedRequest parseRequest(const std::vector<std::string>& arguments,
                           platform::ConsoleEncoding terminal) {
    // The program's own words are CP437; in a UTF-8 terminal they are turned
    // into UTF-8 here, so that the finished line goes out unchanged.
    auto words = [terminal](std::string_view cp437) {
        return terminal == platform::ConsoleEncoding::Utf8 ? platform::cp437ToUtf8(cp437)
                                                           : std::string(cp437);
    };
    // The argument must not go through words as well: it is in the terminal's encoding already and
    // would be converted twice.
    auto quoted = [terminal](std::string_view argument) {
        return "\"" + echoed(argument, terminal) + "\"";
    };
    Request request;
    std::optional<std::string> formOption;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // A copy, since a value is cut off it below while the error lines at the end quote the
        // whole argument.
        std::string option = arguments[i];
        std::optional<std::string> value;
        if (option.size() > 2 && option.starts_with("--")) {
            // Splits at the first "=", so "--himmel=a=b" has the value "a=b". "--himmel=" has an
            // empty value, which is not the same as none.
            if (const std::size_t eq = option.find('='); eq != std::string::npos) {
                value = option.substr(eq + 1);
                option.resize(eq);
            }
        }
        // The option's value: what follows "=" in "--name=value", or the next argument.
        auto takeValue = [&]() -> std::optional<std::string> {
            if (value)
                return value;
            // Moves the loop's own index so that the value isn't read again as an option; call
            // this once per option at most. The next argument is taken whatever it looks like,
            // which lets "--min-elevation -5" work.
            if (i + 1 < arguments.size())
                return arguments[++i];
            return std::nullopt;
        };
        // Keep this list in step with the branches that call takeValue: an option left out of it
        // would be refused in its "--name=value" form.
        const bool takesValue = option == "--von" || option == "--stunden" ||
                                option == "--min-elevation" || option == "--himmel" ||
                                option == "--uebersicht";
        if (!takesValue && value)
            return failure("zelplan: " + echoed(option, terminal) + " nimmt keinen Wert");
        if (option == "--von") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --von braucht Datum und Uhrzeit (UTC)");
            const std::optional<tracker::UtcSecond> second = parseUtcText(*text);
            if (!second)
                return failure("zelplan: --von " + quoted(*text) +
                               " ist kein Zeitpunkt 'JJJJ-MM-TT HH:MM:SS' zwischen 1980 und 2079");
            // A repeated option overwrites the earlier value, so the last one counts.
            request.fromSecond = second;
        } else if (option == "--stunden") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --stunden braucht eine Zahl von Stunden");
            const common::ParsedWhole hours = common::parseWholeNumber(*text, 1, maxWindowHours);
            if (!hours.ok() || text->empty() || text->front() == ' ')
                return failure("zelplan: --stunden " + quoted(*text) +
                               " ist keine ganze Zahl von 1 bis " + std::to_string(maxWindowHours));
            request.windowHours = static_cast<long>(hours.value);
        } else if (option == "--min-elevation") {
            const std::optional<std::string> text = takeValue();
            if (!text)
                return failure("zelplan: --min-elevation braucht einen Winkel in Grad");
            const common::ParsedNumber degrees = common::parseNumber(*text);
            // The range is tested as a negated "inside" because a NaN fails every comparison and
            // is refused this way; testing for "outside" would let it through.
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
        } else if (option == "--uebersicht") {
            const std::optional<std::string> text = takeValue();
            if (!text || text->empty())
                return failure("zelplan: --uebersicht braucht einen Dateinamen");
            request.overviewFile = text;
        } else if (option == "--jetzt") {
            request.nowOnly = true;
        } else if (option == "--csv" || option == "--json" || option == "--ics") {
            // Giving the same form twice is accepted; only two different ones clash.
            if (formOption && *formOption != option)
                return failure("zelplan: " + *formOption + " und " + option +
                               words(" schließen einander aus"_cp437));
            formOption = option;
            request.form = option == "--csv"    ? OutputForm::Csv
                           : option == "--json" ? OutputForm::Json
                                                : OutputForm::Ics;
        } else if (option == "--dateien") {
            request.listFiles = true;
        } else if (option.size() == 1 && option[0] >= '1' && option[0] <= '9') {
            const int slot = option[0] - '0';
            // A slot named twice is kept once, at its first place: "3 1 3" adds 3, then 1.
            if (std::find(request.slots.begin(), request.slots.end(), slot) == request.slots.end())
                request.slots.push_back(slot);
        } else if (option.starts_with("-")) {
            // Has to follow the known options, which start with "-" too. What remains after it,
            // such as "0", "12" or an empty argument, is reported as a bad slot.
            return failure("zelplan: unbekannte Option " + quoted(arguments[i]));
        } else {
            return failure("zelplan: " + quoted(arguments[i]) + " ist kein Platz von 1 bis 9");
        }
    }
    // Tested after the loop because the other arguments may stand on either side of it; a second
    // "--dateien" also fails here.
    if (request.listFiles && arguments.size() != 1)
        return failure("zelplan: --dateien steht allein");
    return {request, {}};
}

}  // namespace planner
