#include "common/dataset.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "astro/astro.hpp"

namespace common {

std::string padLabel(std::string_view label) {
    std::string text(label);
    if (text.size() < labelWidth)
        text.append(labelWidth - text.size(), ' ');
    return text;
}

bool isBstarLine(std::string_view line) {
    return line.substr(0, bstarLabel.size()) == bstarLabel;
}

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// True when `text` is well-formed UTF-8 and holds a character beyond ASCII:
// only then are its bytes read as parts of characters (a name in CP437 has
// bytes above 127 that UTF-8 would not allow).
bool isMultibyteUtf8(std::string_view text) {
    bool multibyte = false;
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x06 ? 2
                             : (lead >> 4) == 0x0E ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
        if (length == 0 || lead == 0xC0 || lead == 0xC1 || lead > 0xF4 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if (!isContinuationByte(text[i + k]))
                return false;
        }
        multibyte = multibyte || length > 1;
        i += length;
    }
    return multibyte;
}

// The first three and the last five bytes of `name`, each part moved inwards
// to a character boundary when `utf8` says the name is UTF-8.
std::string firstThreeAndLastFive(const std::string& name, bool utf8) {
    std::size_t headEnd = 3;
    std::size_t tailStart = name.size() - 5;
    if (utf8) {
        while (headEnd > 0 && isContinuationByte(name[headEnd])) --headEnd;
        while (tailStart < name.size() && isContinuationByte(name[tailStart])) ++tailStart;
    }
    return name.substr(0, headEnd) + name.substr(tailStart);
}

}  // namespace

std::string dataSetFileName(std::string_view satelliteName) {
    std::string_view trimmed = satelliteName;
    while (!trimmed.empty() && trimmed.front() == ' ') trimmed.remove_prefix(1);
    while (!trimmed.empty() && trimmed.back() == ' ') trimmed.remove_suffix(1);
    std::string name;
    for (char c : trimmed) {
        if (c == '.')
            continue;
        name.push_back(c == '/' ? '-' : c);
    }
    // Cutting counts blanks; they go only afterwards.
    if (name.size() > 8)
        name = firstThreeAndLastFive(name, isMultibyteUtf8(name));
    std::string result;
    for (char c : name) {
        if (c != ' ')
            result.push_back(c);
    }
    return result + ".SAT";
}

std::string extractValueText(std::string_view line) {
    std::string text(line);
    auto colon = text.find(':');
    if (colon != std::string::npos) {
        // Only a separator goes with the label: every file the kit writes has
        // a blank there, a hand-written one may have a tab or nothing at all.
        std::size_t start = colon + 1;
        if (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
            ++start;
        text.erase(0, start);
    }
    while (!text.empty()) {
        auto blank = text.find(' ');
        if (blank == std::string::npos || (blank != 0 && blank != text.size() - 1))
            break;
        text.erase(blank, 1);
    }
    return text;
}

std::optional<std::string_view> textBehindColon(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return line.substr(colon + 1);
}

std::string_view withoutOuterBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string satelliteNameOnLine(std::string_view firstLine) {
    return extractValueText(firstLine).substr(0, maxSatelliteNameLength);
}

std::optional<std::string_view> settingKey(std::string_view line) {
    auto colon = line.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    return line.substr(0, colon);
}

std::uint32_t roundedLowBits(long double value, unsigned bits) {
    // fmod is exact, so even a huge value wraps the way a whole number would.
    long double wrapped = std::fmod(astro::roundHalfEven(value), 65536.0L);
    // Going through a signed type gives negative values their two's-complement bits: -1 with 8
    // bits is 255. Wrapping at 65536 leaves the low 16 bits intact, so 70000 gives 4464.
    auto whole = static_cast<std::uint32_t>(static_cast<long long>(wrapped));
    return whole & ((1U << bits) - 1U);
}

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Index of the first character not used by the number syntax, starting at `i`.
std::size_t scanNumber(std::string_view text, std::size_t i, bool& sawDigit) {
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    while (i < text.size() && isDigit(text[i])) {
        ++i;
        sawDigit = true;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
            sawDigit = true;
        }
    }
    if (!sawDigit)
        return i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        // Looks ahead with `j` and moves `i` only once an exponent digit is found. "12e+"
        // therefore stops at index 2, and the error position 3 names the "e".
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j >= text.size() || !isDigit(text[j]))
            return i;  // an exponent needs digits
        while (j < text.size() && isDigit(text[j])) ++j;
        i = j;
    }
    return i;
}

}  // namespace

ParsedNumber parseNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    bool sawDigit = false;
    std::size_t end = scanNumber(text, start, sawDigit);
    ParsedNumber result;
    if (!sawDigit || end != text.size()) {
        result.errorPos = static_cast<int>(end) + 1;
        return result;
    }
    // The syntax is checked above, so strtold (C locale) reads exactly this text.
    std::string digits(text.substr(start));
    long double value = std::strtold(digits.c_str(), nullptr);
    // A number with correct syntax but too large is reported one past the end: "1e39" gives
    // position 5. The finite check catches exponents beyond long double.
    if (!std::isfinite(value) || std::fabs(value) > maxNumberMagnitude) {
        result.errorPos = static_cast<int>(text.size()) + 1;
        return result;
    }
    result.value = value;
    return result;
}

ParsedWhole parseWholeNumber(std::string_view text, long long minValue, long long maxValue) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    ParsedWhole result;
    std::size_t firstDigit = i;
    // Accumulated as a negative number, so the most negative value fits too.
    long long value = 0;
    bool overflow = false;
    constexpr long long lowest = std::numeric_limits<long long>::min();
    while (i < text.size() && isDigit(text[i])) {
        int digit = text[i] - '0';
        // Tested before multiplying, because signed overflow is undefined. After
        // -922337203685477580 a digit 8 still fits and a 9 does not. The scan goes on after an
        // overflow, so a later wrong character is still found.
        if (value < (lowest + digit) / 10)
            overflow = true;
        if (!overflow)
            value = value * 10 - digit;
        ++i;
    }
    // A sign without digits fails here too: "-" gives position 2.
    if (i == firstDigit || i != text.size()) {
        result.errorPos = static_cast<int>(i) + 1;
        return result;
    }
    if (!negative) {
        if (value == lowest)
            overflow = true;
        value = -value;
    }
    if (overflow || value < minValue || value > maxValue) {
        result.errorPos = static_cast<int>(text.size()) + 1;
        return result;
    }
    result.value = value;
    return result;
}

}  // namespace common
