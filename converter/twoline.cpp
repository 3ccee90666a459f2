/*
 * Cuts two-line element sets apart by fixed column positions and turns the pieces into decimal
 * text. isElementSet tells whether two lines make a pair; setValues collects the name, the
 * elements and B* without testing the pair itself. Checksums are judged separately, so a wrong one
 * does not keep the values from being read. Nothing here keeps state between calls.
 */
#include "converter/twoline.hpp"

namespace converter {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Alpha-5 catalogue numbers put a letter for the ten-thousands in front of
// four digits: A is 10, ..., Z is 33, without I and O.
bool isAlpha5Letter(char c) {
    return c >= 'A' && c <= 'Z' && c != 'I' && c != 'O';
}

bool isAlpha5Number(std::string_view number) {
    if (number.size() != 5 || !isAlpha5Letter(number[0]))
        return false;
    for (char c : number.substr(1)) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

}  // namespace

std::optional<long> catalogueNumber(std::string_view text) {
    // At most nine digits, so that the value fits a 32-bit long.
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    std::string_view digitsPart = text;
    long tenThousands = 0;
    if (!isDigit(text[0])) {
        char letter =
            text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0];
        if (text.size() != 5 || !isAlpha5Letter(letter))
            return std::nullopt;
        // A..H are 10..17; I is left out, J..N are 18..22; O too, P..Z are 23..33.
        tenThousands = 10 + (letter - 'A') - (letter > 'I' ? 1 : 0) - (letter > 'O' ? 1 : 0);
        digitsPart = text.substr(1);
    }
    long value = 0;
    for (char c : digitsPart) {
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "B2345" gives 11 * 10000 + 2345 = 112345; for plain digits tenThousands stays 0.
    return tenThousands * 10000 + value;
}

std::optional<std::string> bstarFromColumns(std::string_view line1) {
    std::string field = columns(line1, 54, 61);
    // A line that ends before column 61 gives a shorter field, and the fixed indexes below would
    // run past its end.
    if (field.size() != 8)
        return std::nullopt;
    char sign = field[0];
    std::string mantissa = blanksToZeros(field.substr(1, 5));
    char exponentSign = field[6] == ' ' ? '+' : field[6];
    char exponent = field[7];
    if ((sign != ' ' && sign != '+' && sign != '-') ||
        (exponentSign != '+' && exponentSign != '-') || !isDigit(exponent)) {
        return std::nullopt;
    }
    for (char c : mantissa) {
        if (!isDigit(c))
            return std::nullopt;
    }
    // "-11606-4" becomes "-0.11606E-4"; a plus in front is dropped, while the exponent keeps its
    // sign either way.
    return std::string(sign == '-' ? "-" : "") + "0." + mantissa + "E" + exponentSign + exponent;
}

// The result is a view into the caller's text and must not outlive it.
std::string_view trimmed(std::string_view text, std::string_view blanks) {
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string columns(std::string_view line, std::size_t from, std::size_t to) {
    // substr throws when its start lies beyond the text, so a short line is caught here; `from`
    // must be at least 1.
    if (from > line.size() || to < from)
        return {};
    return std::string(line.substr(from - 1, to - from + 1));
}

std::string blanksToZeros(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == ' ')
            c = '0';
    }
    return result;
}

std::string removeBlanks(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c != ' ')
            result.push_back(c);
    }
    return result;
}

bool isElementSet(std::string_view line1, std::string_view line2) {
    if (!startsWith(line1, "1 ") || !startsWith(line2, "2 "))
        return false;
    // The length test guards line1[2], since "1 " alone passes the prefix test.
    if (line1.size() >= 3 && line1[2] == 'A') {
        // Text such as "1 AMSAT ..." is no set; an Alpha-5 number is.
        std::string number = columns(line1, 3, 7);
        return isAlpha5Number(number) && columns(line2, 3, 7) == number;
    }
    return true;
}

int checksum(std::string_view line) {
    int sum = 0;
    // An Alpha-5 letter adds nothing, and a shorter line is summed as far as it goes.
    for (char c : line.substr(0, 68)) {
        if (isDigit(c))
            sum += c - '0';
        if (c == '-')
            sum += 1;
    }
    return sum % 10;
}

SetValues setValues(const LineWindow& window) {
    const std::string& name = window.lines[0];
    const std::string& line1 = window.lines[1];
    const std::string& line2 = window.lines[2];
    SetValues values;
    values.catalogueLine1 = columns(line1, 3, 7);
    values.catalogueLine2 = columns(line2, 3, 7);
    values.catalogue = removeBlanks(values.catalogueLine1);
    // Column 34 holds only the sign: "-" and ".00000123" behind it join to "-0.00000123".
    std::string sign = removeBlanks(columns(line1, 34, 34)) == "-" ? "-0" : "0";
    // The order is that of the data set file's lines. Blanks in the epoch become zeros to keep the
    // day's places: "91 53.5" must read "91053.5", not "9153.5".
    values.dataSetValues = {
        removeBlanks(name),
        blanksToZeros(columns(line1, 19, 32)),
        removeBlanks(columns(line2, 9, 16)),
        removeBlanks(columns(line2, 18, 25)),
        "0." + removeBlanks(columns(line2, 27, 33)),
        removeBlanks(columns(line2, 35, 42)),
        removeBlanks(columns(line2, 44, 51)),
        removeBlanks(columns(line2, 53, 63)),
        sign + removeBlanks(columns(line1, 35, 44)),
        removeBlanks(columns(line2, 64, 68)),
    };
    values.bstar = bstarFromColumns(line1);
    return values;
}

ChecksumState checksumState(std::string_view line) {
    // The length is tested first because line[68] is column 69.
    if (line.size() < 69 || !isDigit(line[68]))
        return ChecksumState::Missing;
    return line[68] - '0' == checksum(line) ? ChecksumState::Right : ChecksumState::Wrong;
}

}  // namespace converter
