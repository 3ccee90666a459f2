// The two-line element set as text: its columns, its checksum and what makes
// a pair of lines one. Both readers (bulletins and the OMM twins) and the
// data set writer build on this.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace converter {

// The three most recent source lines: name line, line 1, line 2.
struct LineWindow {
    std::array<std::string, 3> lines;
};

// `text` without the characters of `blanks` at both ends.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ");
// Columns `from` to `to` (counted from 1, both included), as far as the line reaches.
std::string columns(std::string_view line, std::size_t from, std::size_t to);

std::string blanksToZeros(std::string_view text);
std::string removeBlanks(std::string_view text);

// Line 1 and line 2 of a set: both begin with their line number and a blank,
// and line 1 holds no text that merely begins with "A" where the catalogue
// number stands (an Alpha-5 number must be the same on line 2).
bool isElementSet(std::string_view line1, std::string_view line2);
// The modulo-10 checksum of columns 1 to 68: digits count their value, a
// minus sign 1, everything else 0.
int checksum(std::string_view line);

// The catalogue number that columns 3 to 7 (or a user) write: digits, or the
// Alpha-5 form of 100000 to 339999, a letter for the ten-thousands (A is 10,
// ..., Z is 33, without I and O; either letter case) and four digits. None
// for any other text.
std::optional<long> catalogueNumber(std::string_view text);

// B* from columns 54 to 61 of line 1 (a sign, five digits after an assumed
// point, the exponent's sign and digit: " 28098-4") as a decimal number with
// exponent ("0.28098E-4"), the digits as they stand and blanks among them
// read as zeros. None when the columns hold no such number.
std::optional<std::string> bstarFromColumns(std::string_view line1);

// A set's values, each taken from its columns.
struct SetValues {
    std::string catalogueLine1;  // columns 3 to 7 of line 1 as they stand
    std::string catalogueLine2;  // the same of line 2
    std::string catalogue;       // line 1's without blanks; may be empty
    // What lines 1 to 10 of the data set file hold after their labels: the
    // name and the elements without blanks, the epoch with zeros for blanks,
    // the eccentricity and the mean motion's derivative as decimal numbers
    // ("0." in front, the sign of column 34 kept), the revolution number.
    std::array<std::string, 10> dataSetValues;
    // The BSTAR line's value; none when the set gives none that can be read.
    std::optional<std::string> bstar;
};
// Given the name line, line 1 and line 2 of a set.
SetValues setValues(const LineWindow& window);

// What column 69 of a line says about its checksum.
enum class ChecksumState { Missing, Wrong, Right };
ChecksumState checksumState(std::string_view line);

}  // namespace converter
