/*
 * Reads orbital element files in CSV, XML or JSON form and rebuilds each set as the two lines of a
 * classic bulletin. The first bytes pick the form; its reader turns each set into a map of field
 * names to trimmed text, leaving out empty values. From that map the columns of the twin are
 * formatted one by one, and the first required field that is absent or does not fit ends the work
 * on that set. The drag term travels beside the two lines as decimal text, because their columns
 * hold only five digits of it.
 */
#include "converter/omm.hpp"

#include <csv.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <system_error>

#include "astro/astro.hpp"
#include "common/dataset.hpp"
#include "platform/textfile.hpp"

namespace converter {

namespace {

// OMM values may stand between line ends and tabs as well as blanks.
std::string_view trim(std::string_view text) {
    return trimmed(text, " \t\r\n");
}

std::string_view withoutByteOrderMark(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    return text;
}

// ---- reading the three forms ----

struct CsvState {
    // Filled by the callbacks: row gathers fields until its line ends, header stays empty until
    // the first row has been taken as names, and sets points into the OmmFile under construction.
    std::vector<std::string> row;
    std::vector<std::string> header;
    std::vector<OmmFields>* sets;
};

void csvField(void* field, std::size_t length, void* data) {
    auto* state = static_cast<CsvState*>(data);
    state->row.emplace_back(field == nullptr ? "" : std::string(static_cast<char*>(field), length));
}

// The first row names the columns and each later one becomes a set. Values beyond the header are
// dropped, a short row leaves its last fields absent, and of two columns with one name the first
// non-empty value stays.
void csvRowEnd(int, void* data) {
    auto* state = static_cast<CsvState*>(data);
    if (state->header.empty()) {
        for (auto& name : state->row) state->header.emplace_back(trim(withoutByteOrderMark(name)));
    } else {
        OmmFields fields;
        for (std::size_t i = 0; i < state->row.size() && i < state->header.size(); ++i) {
            std::string_view value = trim(state->row[i]);
            if (!value.empty())
                fields.emplace(state->header[i], value);
        }
        state->sets->push_back(std::move(fields));
    }
    state->row.clear();
}

OmmFile readCsv(std::string_view content) {
    OmmFile file;
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        file.error = "kein Speicher";
        return file;
    }
    CsvState state{{}, {}, &file.sets};
    std::size_t used =
        csv_parse(&parser, content.data(), content.size(), csvField, csvRowEnd, &state);
    // csv_parse stops short at a syntax error, so fewer bytes used means failure. csv_fini hands
    // over a last row without a line end and therefore needs the same callbacks and a state that
    // is still alive.
    bool ok = used == content.size() && csv_fini(&parser, csvField, csvRowEnd, &state) == 0;
    if (!ok) {
        file.error = "Syntaxfehler bei Byte " + std::to_string(used);
        file.sets.clear();
    }
    csv_free(&parser);
    file.readable = ok;
    return file;
}

std::string_view localName(const char* name) {
    std::string_view text(name);
    std::size_t colon = text.rfind(':');
    return colon == std::string_view::npos ? text : text.substr(colon + 1);
}

// Calls `visit` for every element below `root` in document order; where it
// returns true, the element's children are visited too. The walk follows
// the parent and sibling links instead of recursing, so a document nested
// thousands of levels deep costs no stack.
template <typename Visit>
void walkElements(const pugi::xml_node& root, Visit visit) {
    pugi::xml_node node = root.first_child();
    while (node) {
        // Down into the children when the visitor agrees; otherwise sideways, climbing first until
        // some ancestor has a next sibling. Back at root, the walk is done. Text and comment nodes
        // are stepped over without a call.
        if (node.type() == pugi::node_element && visit(node) && node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
}

bool hasChildElement(const pugi::xml_node& node) {
    return node.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
}

// Every leaf element below `segment`, by its name without a namespace
// prefix; the first of equal names counts.
OmmFields segmentFields(const pugi::xml_node& segment) {
    OmmFields fields;
    walkElements(segment, [&](const pugi::xml_node& node) {
        if (hasChildElement(node))
            return true;
        std::string_view value = trim(node.text().get());
        if (!value.empty())
            fields.emplace(std::string(localName(node.name())), value);
        return false;
    });
    return fields;
}

// Every "segment" element, however deep; one inside another counts as part
// of the outer one.
void collectSegments(const pugi::xml_node& root, std::vector<OmmFields>& sets) {
    walkElements(root, [&](const pugi::xml_node& node) {
        if (localName(node.name()) != "segment")
            return true;
        sets.push_back(segmentFields(node));
        return false;
    });
}

OmmFile readXml(std::string_view content) {
    OmmFile file;
    pugi::xml_document doc;
    // load_buffer parses a copy and leaves the caller's bytes alone, which convertSource may still
    // need for reading the source as a bulletin.
    pugi::xml_parse_result result = doc.load_buffer(content.data(), content.size());
    if (!result) {
        file.error = "Syntaxfehler bei Byte " + std::to_string(result.offset);
        return file;
    }
    file.readable = true;
    collectSegments(doc, file.sets);
    return file;
}

// A JSON value as the text the other forms would hold.
std::optional<std::string> jsonText(const nlohmann::json& value) {
    if (value.is_string())
        return value.get<std::string>();
    // Asked before is_number_integer, which is true for unsigned values too and would squeeze
    // those above the signed range through int64_t.
    if (value.is_number_unsigned())
        return std::to_string(value.get<std::uint64_t>());
    if (value.is_number_integer())
        return std::to_string(value.get<std::int64_t>());
    if (value.is_number_float()) {
        char buffer[64];
        // Without a precision to_chars writes the shortest text that reads back as the same
        // double: 0.00001 becomes "1e-05", a form number and bstarFromDecimal both take.
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value.get<double>());
        if (ec != std::errc())
            return std::nullopt;
        return std::string(buffer, end);
    }
    // Booleans, null, lists and objects have no text; jsonFields leaves such a field out, so a
    // required one is reported as missing.
    return std::nullopt;
}

OmmFields jsonFields(const nlohmann::json& object) {
    OmmFields fields;
    // An element that is no object still takes a place in the list, empty, so that the set numbers
    // in convertOmm's warnings match the file.
    if (!object.is_object())
        return fields;
    for (auto it = object.begin(); it != object.end(); ++it) {
        auto text = jsonText(it.value());
        if (!text)
            continue;
        std::string_view value = trim(*text);
        if (!value.empty())
            fields.emplace(it.key(), value);
    }
    return fields;
}

OmmFile readJson(std::string_view content) {
    OmmFile file;
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(content.begin(), content.end());
    } catch (const nlohmann::json::parse_error& e) {
        file.error = "Syntaxfehler bei Byte " + std::to_string(e.byte);
        return file;
    } catch (const std::exception&) {
        file.error = "nicht lesbar";
        return file;
    }
    if (doc.is_array()) {
        for (const auto& element : doc) file.sets.push_back(jsonFields(element));
    } else if (doc.is_object()) {
        file.sets.push_back(jsonFields(doc));
    } else {
        file.error = "weder Liste noch Objekt";
        return file;
    }
    file.readable = true;
    return file;
}

// ---- the two-line twin ----

std::optional<double> number(std::string_view text) {
    // from_chars knows no plus sign, so it is taken off here; the second test keeps "+-5" from
    // passing as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-')
            return std::nullopt;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must fill the whole text, so "12x" fails; from_chars also reads "inf" and "nan",
    // which the last test turns away.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Fixed-point text with `decimals` decimals, correctly rounded, in the C
// locale whatever the user's is.
std::string fixed(double value, int decimals) {
    char buffer[400];
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

std::optional<std::string> rightAligned(std::string text, std::size_t width) {
    // Too wide a text is refused, since cutting it or letting it run over would spoil the columns:
    // at width 8, "51.6416" gains one blank.
    if (text.empty() || text.size() > width)
        return std::nullopt;
    return std::string(width - text.size(), ' ') + text;
}

// Reads `count` digits at `at` into `value`.
bool digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    if (at + count > text.size())
        return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// EPOCH "YYYY-MM-DDThh:mm:ss[.f...][Z]" or "YYYY-DDDThh:mm:ss..." as columns
// 19 to 32: two digits of the year, the day with eight decimals. The
// fraction is rounded from the exact decimal time (1e-8 day is 864 us), so a
// set's own epoch comes back digit for digit.
std::optional<std::string> twoLineEpoch(std::string_view text) {
    int year, month = 0, day = 0, dayOfYear = 0, hour, minute, second;
    std::size_t at;
    if (!digits(text, 0, 4, year) || text.size() < 5 || text[4] != '-')
        return std::nullopt;
    // The two date forms part at the ninth character: "2024-123T" has its T there, "2024-05-02T" a
    // digit of the day.
    if (text.size() > 8 && text[8] == 'T') {
        if (!digits(text, 5, 3, dayOfYear))
            return std::nullopt;
        at = 8;
    } else {
        if (!digits(text, 5, 2, month) || text.size() < 8 || text[7] != '-' ||
            !digits(text, 8, 2, day)) {
            return std::nullopt;
        }
        at = 10;
    }
    if (text.size() < at + 9 || text[at] != 'T' || text[at + 3] != ':' || text[at + 6] != ':' ||
        !digits(text, at + 1, 2, hour) || !digits(text, at + 4, 2, minute) ||
        !digits(text, at + 7, 2, second)) {
        return std::nullopt;
    }
    at += 9;
    std::uint64_t nanos = 0;  // digits past the ninth cannot move a rounding that goes half up
    if (at < text.size() && text[at] == '.') {
        std::size_t count = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++count) {
            if (count < 9)
                nanos = nanos * 10 + static_cast<std::uint64_t>(text[at] - '0');
        }
        if (count == 0)
            return std::nullopt;
        for (; count < 9; ++count) nanos *= 10;
    }
    if (at < text.size() && text[at] == 'Z')
        ++at;
    if (at != text.size())
        return std::nullopt;

    // Two year digits tell apart just these hundred years, 57 to 99 and 00 to 56. Second 60 lets a
    // leap second through; 23:59:60 carries into the next day below.
    if (year < 1957 || year > 2056 || hour > 23 || minute > 59 || second > 60)
        return std::nullopt;
    // Within these years astro's leap years are the Gregorian calendar's.
    if (dayOfYear == 0) {
        // Day "000" of the short form lands here as well, and its month, still 0, turns it down.
        if (month < 1 || month > 12 || day < 1 || day > astro::daysInMonth(year, month))
            return std::nullopt;
        dayOfYear = astro::dayOfYear(year, month, day);
    } else if (dayOfYear > astro::daysInYear(year)) {
        return std::nullopt;
    }

    constexpr std::uint64_t nanosPerStep = 864000;  // 1e-8 day
    // Whole nanoseconds keep the arithmetic exact, and a day's 8.64e13 of them fit easily. Noon is
    // 43200000000000, which divided by 864000 gives 50000000 steps, printed as ".50000000".
    std::uint64_t sinceMidnight =
        static_cast<std::uint64_t>(hour * 3600 + minute * 60 + second) * 1000000000u + nanos;
    std::uint64_t steps = sinceMidnight / nanosPerStep;
    std::uint64_t rest = sinceMidnight % nanosPerStep;
    if (rest >= nanosPerStep / 2)
        ++steps;  // half up
    // Rounding can fill the day: 2024-12-31T23:59:59.9999 comes to 100000000 steps, which become
    // step 0 of the next day, here day 1 of 2025, so "25001.00000000".
    while (steps >= 100000000u) {
        steps -= 100000000u;
        if (++dayOfYear > astro::daysInYear(year)) {
            dayOfYear = 1;
            if (++year > 2056)
                return std::nullopt;
        }
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02d%03d.%08llu", year % 100, dayOfYear,
                  static_cast<unsigned long long>(steps));
    return std::string(buffer);
}

// Columns 3 to 7: five digits, or from 100000 on the Alpha-5 form; blanks
// for a number that has no two-line form.
std::string catalogueColumns(std::string_view text) {
    auto value = number(text);
    // 339999 is the last number the letters reach. An absent number arrives as empty text and gets
    // five blanks too, so the columns behind stay in place.
    if (!value || *value < 0 || *value != std::floor(*value) || *value > 339999)
        return "     ";
    auto n = static_cast<long>(*value);
    char buffer[32];
    if (n < 100000) {
        std::snprintf(buffer, sizeof buffer, "%05ld", n);
    } else {
        static const char letters[] = "ABCDEFGHJKLMNPQRSTUVWXYZ";  // 10 to 33
        std::snprintf(buffer, sizeof buffer, "%c%04ld", letters[n / 10000 - 10], n % 10000);
    }
    return buffer;
}

std::string withChecksum(std::string line) {
    line += static_cast<char>('0' + checksum(line));
    return line;
}

}  // namespace

// Works on the digits as text, not through a double, so that those given survive. The point is
// moved in front of the first significant digit: "0.00012345678" has one digit before its point
// and four leading zeros, so the exponent is 0 + 1 - 4 = -3 and the result "0.12345678E-3".
std::optional<std::string> bstarFromDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::string digits;
    long pointAt = 0;  // digits in front of the point
    std::size_t mantissaStart = i;
    for (; i < text.size() && isDigit(text[i]); ++i) digits.push_back(text[i]);
    pointAt = static_cast<long>(digits.size());
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i) digits.push_back(text[i]);
    }
    if (digits.empty() || i == mantissaStart)
        return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            negativeExponent = text[i++] == '-';
        std::size_t exponentStart = i;
        for (; i < text.size() && isDigit(text[i]); ++i) {
            if (i - exponentStart >= 6)
                return std::nullopt;  // far beyond any number the reader takes
            exponent = exponent * 10 + (text[i] - '0');
        }
        if (i == exponentStart)
            return std::nullopt;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;

    // 0.DDDDD times ten to the power `exponent`: leading zeros move the point.
    std::size_t firstSignificant = digits.find_first_not_of('0');
    std::string result;
    if (firstSignificant == std::string::npos) {
        result = "0.00000E+0";
    } else {
        exponent += pointAt - static_cast<long>(firstSignificant);
        std::string significant = digits.substr(firstSignificant);
        // At least five digits are written: "0.0001" gives "0.10000E-3". Longer ones are not cut.
        if (significant.size() < 5)
            significant.append(5 - significant.size(), '0');
        result = std::string(negative ? "-" : "") + "0." + significant + "E" +
                 (exponent < 0 ? "-" : "+") + std::to_string(exponent < 0 ? -exponent : exponent);
    }
    constexpr std::size_t longestValue = 40;  // the line stays within what every reader keeps
    // Too long a text is refused instead of rounded; the set is then converted without its BSTAR
    // line, with a warning.
    if (result.size() > longestValue || !common::parseNumber(result).ok())
        return std::nullopt;
    return result;
}

OmmForm detectOmmForm(std::string_view head) {
    head = withoutByteOrderMark(head);
    std::size_t first = head.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return OmmForm::None;
    // One character is enough for a guess: if the reader then fails or finds no set, convertSource
    // falls back to a bulletin.
    if (head[first] == '<')
        return OmmForm::Xml;
    if (head[first] == '[' || head[first] == '{')
        return OmmForm::Json;
    std::string_view line = head.substr(first, head.find_first_of("\r\n", first) - first);
    bool fieldNames = line.find("EPOCH") != std::string_view::npos &&
                      (line.find("OBJECT_NAME") != std::string_view::npos ||
                       line.find("NORAD_CAT_ID") != std::string_view::npos);
    return fieldNames && line.find(',') != std::string_view::npos ? OmmForm::Csv : OmmForm::None;
}

OmmFile readOmm(OmmForm form, std::string_view content) {
    switch (form) {
        case OmmForm::Csv:
            return readCsv(content);
        case OmmForm::Xml:
            return readXml(content);
        case OmmForm::Json:
            return readJson(content);
        case OmmForm::None:
            break;
    }
    return {};
}

OmmTwin twoLineTwin(const OmmFields& fields) {
    OmmTwin twin;
    // Presence comes first because value below uses at, which throws for an absent name.
    for (std::string_view name : requiredOmmFields) {
        if (fields.find(std::string(name)) == fields.end()) {
            twin.field = name;
            twin.missing = true;
            return twin;
        }
    }
    auto value = [&](const char* name) -> const std::string& { return fields.at(name); };
    auto bad = [&](const char* name) {
        twin.field = name;
        return twin;
    };

    auto epoch = twoLineEpoch(value("EPOCH"));
    if (!epoch)
        return bad("EPOCH");

    std::optional<std::string> angles[4];
    const char* angleNames[] = {"INCLINATION", "RA_OF_ASC_NODE", "ARG_OF_PERICENTER",
                                "MEAN_ANOMALY"};
    for (int k = 0; k < 4; ++k) {
        auto v = number(value(angleNames[k]));
        if (v)
            angles[k] = rightAligned(fixed(*v, 4), 8);
        if (!angles[k])
            return bad(angleNames[k]);
    }

    auto e = number(value("ECCENTRICITY"));
    std::string eText = e && *e >= 0 ? fixed(*e + 0.0, 7) : std::string();  // -0 is 0
    if (eText.size() != 9 || eText.compare(0, 2, "0.") != 0)
        return bad("ECCENTRICITY");

    auto n = number(value("MEAN_MOTION"));
    auto nText = n && *n > 0 ? rightAligned(fixed(*n, 8), 11) : std::nullopt;
    if (!nText)
        return bad("MEAN_MOTION");

    // Columns 34 to 43: a sign or a blank, then the point and eight digits.
    auto dot = number(value("MEAN_MOTION_DOT"));
    std::string dotText = dot ? fixed(*dot, 8) : std::string();
    // The zero before the point goes and a blank or minus takes the sign column: "0.00016717"
    // becomes " .00016717". Text that starts otherwise, from a rounded size of 1 or more or from
    // no number, is refused.
    if (dotText.compare(0, 2, "0.") == 0) {
        dotText = " " + dotText.substr(1);
    } else if (dotText.compare(0, 3, "-0.") == 0) {
        dotText = "-" + dotText.substr(2);
    } else {
        return bad("MEAN_MOTION_DOT");
    }

    // The five columns of the revolution number hold its last five digits.
    auto rev = number(value("REV_AT_EPOCH"));
    // The upper bound keeps the value a whole number that long long holds exactly.
    if (!rev || *rev < 0 || *rev != std::floor(*rev) || *rev > 1e15)
        return bad("REV_AT_EPOCH");
    char revText[16];
    // 123456 prints as "23456", and 100007 as a 7 behind four blanks.
    std::snprintf(revText, sizeof revText, "%5lld", static_cast<long long>(*rev) % 100000);

    auto found = fields.find("NORAD_CAT_ID");
    std::string catalogue = catalogueColumns(found == fields.end() ? "" : found->second);

    std::string name = value("OBJECT_NAME");
    // A two-line bulletin's name line can hold no line end and no Ctrl-Z.
    for (char& c : name) {
        if (c == '\r' || c == '\n' || c == '\x1a' || c == '\0')
            c = ' ';
    }
    if (name.size() > platform::maxLineLength)
        name.resize(platform::maxLineLength);

    LineWindow window;
    window.lines[0] = std::move(name);
    // Each piece has a fixed width, 2 + 5 + 11 + 14 + 1 + 10 + 25 = 68, so a change to one shifts
    // what stands behind it. The B* columns hold zeros as filler; convertOmm puts twin.bstar in
    // their place.
    window.lines[1] = withChecksum("1 " + catalogue + "U          " + *epoch + " " + dotText +
                                   "  00000-0  00000-0 0    0");
    window.lines[2] = withChecksum("2 " + catalogue + " " + *angles[0] + " " + *angles[1] + " " +
                                   eText.substr(2) + " " + *angles[2] + " " + *angles[3] + " " +
                                   *nText + revText);
    twin.window = std::move(window);
    auto bstar = fields.find("BSTAR");
    // No BSTAR at all is no fault and brings no warning; one that cannot be read sets the flag,
    // and the set goes on without it.
    if (bstar != fields.end()) {
        twin.bstar = bstarFromDecimal(bstar->second);
        twin.bstarUnusable = !twin.bstar;
    }
    return twin;
}

}  // namespace converter
